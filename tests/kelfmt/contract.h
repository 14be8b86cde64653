// What a formatted source must keep of the source it came from.
#pragma once

#include <string>
#include <string_view>

// Checks the whole contract for `source` (which must parse) and its
// formatted text; the first broken promise is reported as a test failure.
void expect_contract_holds(const std::string& source);
