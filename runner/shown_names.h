// The names of the variables kelrun sets and shows, from the description
// of a program that compiled without a message: the header's, or for
// kelc-basic programs (no header) the main block's, in declaration order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "describe/description.h"

std::vector<std::string> shown_names(const program_description& description, std::string_view source, bool basic);
