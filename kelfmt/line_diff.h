// A unified diff of two texts by lines, as `kelfmt --diff` shows what it
// would change: hunks with three lines of context, which patch(1) applies.
#pragma once

#include <string>
#include <string_view>

// The diff from `before` to `after`, with `old_name` and `new_name` on
// its first two lines; empty when the texts are equal. The shortest edit
// is searched for up to a bound of changed lines; past it the lines
// between the common beginning and end are shown as one change, still a
// correct diff, so a hostile input cannot make the search unbounded.
std::string unified_diff(std::string_view before, std::string_view after, std::string_view old_name,
                         std::string_view new_name);
