/*
 * Compares two texts line by line and renders the difference as a unified diff or as byte-range
 * replacements. Both public functions split the texts with lines_of and get one list of keep,
 * remove and add steps from edit_script; they differ only in how they group the changes.
 * edit_script sets aside the common beginning and end and leaves the middle to shortest_edit,
 * replacing it wholesale if that search gives up. Lines are views into the texts, so the texts
 * must stay alive throughout.
 */
#include "kelfmt/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// This bounds memory too: round d keeps 2d + 1 numbers, so rounds 0 to 1000 keep 1001 * 1001 of
// them, about 8 MB.
constexpr std::int64_t max_edits = 1000;  // lines added and removed before the search gives up
constexpr std::size_t context = 3;

// Each line keeps its newline, so the lines joined give the text back, and a last line without one
// differs from the same line with one. An empty text has no lines.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

// The values are the marks of a unified diff; unified_diff casts them straight to char.
enum class edit : char { keep = ' ', remove = '-', add = '+' };

struct step {
  edit kind;
  std::size_t old_line;  // from 0: the line of `before` kept or removed, or where one is added
  // The line of after kept or added, or where a removal falls. Both places are set in every step,
  // so a hunk can start at any kind.
  std::size_t new_line;
};

using lines = std::vector<std::string_view>;

// A line's place from a base and a count along a diagonal, never negative.
std::size_t place(std::size_t base, std::int64_t count) { return base + static_cast<std::size_t>(count); }

// The shortest edit of a[0, n) into b[0, m) by the greedy search over
// diagonals, keeping each round's furthest reach to trace the path back;
// empty if it needs more than max_edits.
std::vector<step> shortest_edit(const lines& a, const lines& b, std::size_t a0, std::size_t n, std::size_t b0,
                                std::size_t m, bool& found) {
  std::int64_t N = static_cast<std::int64_t>(n), M = static_cast<std::int64_t>(m);
  // Removing all of a and adding all of b takes N + M edits, so the search can fail only when
  // max_edits is the smaller.
  std::int64_t limit = std::min(N + M, max_edits);
  std::vector<std::vector<std::int64_t>> rounds;  // rounds[d][k + d]: furthest x on diagonal k
  std::vector<std::int64_t> reach(1, 0);
  found = false;
  std::int64_t d = 0;
  for (; d <= limit; ++d) {
    // Only diagonals of the same parity as d are filled; the zeros between them are never read.
    std::vector<std::int64_t> next(static_cast<std::size_t>(2 * d + 1));
    for (std::int64_t k = -d; k <= d; k += 2) {
      auto at = [&](std::int64_t kk) { return reach[static_cast<std::size_t>(kk + d - 1)]; };
      // Either an addition, coming from diagonal k + 1 with x unchanged, or a removal, coming from
      // k - 1 with x one further; the one that reaches further wins, and a tie goes to the
      // removal. The tests on -d and d come first because those edges have only one neighbour in
      // the previous round.
      std::int64_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? (d == 0 ? 0 : at(k + 1)) : at(k - 1) + 1;
      std::int64_t y = x - k;
      while (x < N && y < M && a[place(a0, x)] == b[place(b0, y)]) ++x, ++y;
      next[static_cast<std::size_t>(k + d)] = x;
      if (x >= N && y >= M) found = true;
    }
    // Stored before the loop ends, and copied because next is moved into reach on the following
    // line.
    rounds.push_back(next);
    reach = std::move(next);
    if (found) break;
  }
  if (!found) return {};
  std::vector<step> path;
  std::int64_t x = N, y = M;
  for (; d > 0; --d) {
    const std::vector<std::int64_t>& before = rounds[static_cast<std::size_t>(d - 1)];
    std::int64_t k = x - y;
    auto at = [&](std::int64_t kk) { return before[static_cast<std::size_t>(kk + d - 1)]; };
    // Must make the same choice as the forward search, ties included, or the path would leave the
    // recorded one. For a = X, Y and b = Y, the end (2, 1) is on diagonal 1 with d = 1, so this is
    // a removal: the loop below keeps Y, then X is removed.
    bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    std::int64_t pk = down ? k + 1 : k - 1;
    std::int64_t px = at(pk), py = px - pk;
    while (x > (down ? px : px + 1) && y > (down ? py + 1 : py)) {
      --x, --y;
      path.push_back({edit::keep, place(a0, x), place(b0, y)});
    }
    if (down) {
      --y;
      path.push_back({edit::add, place(a0, px), place(b0, y)});
    } else {
      --x;
      path.push_back({edit::remove, place(a0, x), place(b0, py)});
    }
  }
  // What is left is the run of equal lines that round 0 matched from the start.
  while (x > 0 && y > 0) {
    --x, --y;
    path.push_back({edit::keep, place(a0, x), place(b0, y)});
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Every step from the first line to the last: the common beginning and
// end kept, the shortest edit between them (or all of it changed).
std::vector<step> edit_script(const lines& a, const lines& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // Counted only over what the head left, so no line is in both. For A, A against A, head is 1 and
  // tail stays 0.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::vector<step> script;
  for (std::size_t i = 0; i < head; ++i) script.push_back({edit::keep, i, i});
  std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
  bool found = false;
  std::vector<step> middle = shortest_edit(a, b, head, n, head, m, found);
  if (!found) {
    // The middle is empty here, since a failed search returns nothing. Removals all come before
    // additions, and each addition is placed after the last removed line.
    for (std::size_t i = 0; i < n; ++i) middle.push_back({edit::remove, head + i, head});
    for (std::size_t j = 0; j < m; ++j) middle.push_back({edit::add, head + n, head + j});
  }
  script.insert(script.end(), middle.begin(), middle.end());
  for (std::size_t i = 0; i < tail; ++i) script.push_back({edit::keep, a.size() - tail + i, b.size() - tail + i});
  return script;
}

void append_line(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

std::string range_text(std::size_t start, std::size_t count) {
  // A range of no lines names the line before it.
  std::size_t shown = count == 0 ? start : start + 1;
  // From 0-based start to 1-based text: (4, 3) gives 5,3, (4, 1) gives 5, and (0, 0) gives 0,0.
  return std::to_string(shown) + (count == 1 ? "" : "," + std::to_string(count));
}

}  // namespace

std::string unified_diff(std::string_view before, std::string_view after, std::string_view old_name,
                         std::string_view new_name) {
  if (before == after) return "";
  lines a = lines_of(before), b = lines_of(after);
  std::vector<step> script = edit_script(a, b);
  std::string out = "--- " + std::string(old_name) + "\n+++ " + std::string(new_name) + "\n";
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i].kind == edit::keep) ++i;
    if (i == script.size()) break;
    std::size_t first = i >= context ? i - context : 0;
    // The hunk runs on while the next change is within twice the context.
    std::size_t last = i, kept = 0;
    // Six kept lines between two changes join them in one hunk; the seventh ends it. Two hunks
    // therefore never share a context line.
    for (std::size_t j = i; j < script.size(); ++j) {
      if (script[j].kind != edit::keep) {
        last = j;
        kept = 0;
      } else if (++kept > 2 * context) {
        break;
      }
    }
    std::size_t end = std::min(script.size(), last + 1 + context);
    std::size_t old_count = 0, new_count = 0;
    for (std::size_t j = first; j < end; ++j) {
      if (script[j].kind != edit::add) ++old_count;
      if (script[j].kind != edit::remove) ++new_count;
    }
    out += "@@ -" + range_text(script[first].old_line, old_count) + " +" +
           range_text(script[first].new_line, new_count) + " @@\n";
    for (std::size_t j = first; j < end; ++j) {
      const step& s = script[j];
      append_line(out, static_cast<char>(s.kind), s.kind == edit::add ? b[s.new_line] : a[s.old_line]);
    }
    i = end;
  }
  return out;
}

std::vector<line_change> line_changes(std::string_view before, std::string_view after) {
  std::vector<line_change> changes;
  if (before == after) return changes;
  lines a = lines_of(before), b = lines_of(after);
  // The byte offset of each line, plus one entry for the end of the text, so that an addition
  // after the last line and the end of the last line both have a valid index.
  std::vector<std::uint64_t> starts(a.size() + 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) starts[i + 1] = starts[i] + a[i].size();
  std::vector<step> script = edit_script(a, b);
  for (std::size_t i = 0; i < script.size();) {
    if (script[i].kind == edit::keep) {
      ++i;
      continue;
    }
    line_change change;
    change.begin = change.end = starts[script[i].old_line];
    for (; i < script.size() && script[i].kind != edit::keep; ++i) {
      // Removals in one run are of consecutive lines, so moving the end covers them all. With
      // lines of 3 bytes each, removing the second gives [3, 6); a run of additions alone leaves
      // begin == end.
      if (script[i].kind == edit::remove) change.end = starts[script[i].old_line + 1];
      if (script[i].kind == edit::add) change.text.append(b[script[i].new_line]);
    }
    changes.push_back(std::move(change));
  }
  return changes;
}
