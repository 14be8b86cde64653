// The names kelrun shows and sets, read from a source that compiled
// without a message, with the compilers' own scanner: the names after
// `in/out` up to its `;`, or for kelc-basic programs (no header) the names
// of the `var` section, in declaration order.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> header_names(const std::string& source);
std::vector<std::string> basic_variable_names(const std::string& source);
