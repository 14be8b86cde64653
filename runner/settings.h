// The variables kelrun sets and shows by name: NAME=VALUE for a header
// variable, and the messages that list the names when one is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where `name` is in `names`; names.size() when it is not there.
std::size_t variable_index(const std::vector<std::string>& names, std::string_view name);

// "no header variable 'N' (the header has n, total)"; for a --basic
// program "(a --basic program has no header)".
std::string no_header_variable(std::string_view name, const std::vector<std::string>& names, bool basic);

// "no variable 'N' in the main block (it has i, total)", for the results of
// a --basic program.
std::string no_main_block_variable(std::string_view name, const std::vector<std::string>& names);

// Sets `values` (one for each of `names`, in header order) from NAME=VALUE
// settings. Returns the message of the first bad one, a whole line with
// the header listed, or "" when every one is good.
std::string apply_settings(const std::vector<std::string>& settings, const std::vector<std::string>& names, bool basic,
                           std::vector<std::int64_t>& values);
