// A unified diff of two texts by lines, as `kelfmt --diff` shows what it
// would change: hunks with three lines of context, which patch(1) applies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The diff from `before` to `after`, with `old_name` and `new_name` on
// its first two lines; empty when the texts are equal. The shortest edit
// is searched for up to a bound of changed lines; past it the lines
// between the common beginning and end are shown as one change, still a
// correct diff, so a hostile input cannot make the search unbounded.
std::string unified_diff(std::string_view before, std::string_view after, std::string_view old_name,
                         std::string_view new_name);

// A run of whole lines of `before`, bytes [begin, end), that gives way to
// `text` (whole lines of `after`); an insertion has begin == end.
struct line_change {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::string text;
};

// The changes that make `after` of `before`, in order, none overlapping:
// the same edit as unified_diff shows, for an editor to apply.
std::vector<line_change> line_changes(std::string_view before, std::string_view after);
