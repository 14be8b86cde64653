#include "kelcheck/open_lines.h"

#include <algorithm>

#include "assembly/code.h"
#include "assembly/instructions.h"
#include "frontend/tokens.h"
#include "kelfmt/line_diff.h"

void open_point_listener::read(int code, source_range place) {
  if (code != NUM || place.end > source_.size() || place.begin > place.end) return;
  std::string_view digits = source_.substr(place.begin, place.end - place.begin);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  bool beyond = digits.size() > 10 || (digits.size() == 10 && digits > "2147483647");
  wide |= beyond;
  numbers.push_back({place.begin, beyond});
}

// A refusal is made as the refused construct is reduced, once its parts'
// code is dropped: its place is the end of the code then.
void open_point_listener::diagnostic(std::string_view, const ::diagnostic& made) {
  bool refusal = made.kind == diagnostic_kind::not_declared || made.kind == diagnostic_kind::not_a_variable ||
                 made.kind == diagnostic_kind::not_a_procedure;
  if (refusal) places_.push_back(code_end());
}

// Records put in before a place move it on, and so does one put in at a
// place before other code (a procedure's label in front of its
// statement); one put in at the end is an append. A slot filled in keeps
// its size. The code dropped from before a place (an enclosing construct
// refused too) takes it back.
void open_point_listener::code_changed(code_position at, std::size_t removed, std::size_t inserted) {
  bool append = at == code_end();
  for (code_position& place : places_) {
    if (removed == 0) {
      if (place > at || (place == at && !append)) place += inserted;
    } else if (place >= at + removed) {
      place = place - removed + inserted;
    } else if (place > at) {
      place = at;
    }
  }
}

// Each place as the number of records before it, while the code is as the
// compile left it.
void open_point_listener::finished(int) {
  std::sort(places_.begin(), places_.end());
  std::uint32_t records = 0;
  code_position at = 0;
  for (code_position place : places_) {
    while (at < place && at < code_end()) at = record_end(at), ++records;
    refused_places.push_back(records);
  }
}

namespace {

// The number token that begins at `begin`, or the first one after it.
const open_point_listener::number_token* number_from(const std::vector<open_point_listener::number_token>& numbers,
                                                     std::uint64_t begin) {
  auto at = std::lower_bound(numbers.begin(), numbers.end(), begin,
                             [](const open_point_listener::number_token& n, std::uint64_t b) { return n.begin < b; });
  return at == numbers.end() ? nullptr : &*at;
}

// The constants whose numbers are wide, by the place of each use of them.
std::vector<std::uint64_t> wide_constant_uses(const program_description& d, const open_point_listener& heard) {
  std::vector<std::uint64_t> places;
  for (const name_use& use : d.uses) {
    if (!use.declaration || *use.declaration >= d.declarations.size()) continue;
    const declaration& declared = d.declarations[*use.declaration];
    if (declared.kind != declaration_kind::constant) continue;
    // Its number is the token after its name and the "=".
    const auto* n = number_from(heard.numbers, declared.name.end);
    if (n != nullptr && n->wide) places.push_back(use.name.begin);
  }
  std::sort(places.begin(), places.end());
  return places;
}

// Whether the line is the LIT of a wide number: the number's own, or that
// of a use of a constant whose number is wide.
bool wide_literal(const code_line& line, const open_point_listener& heard,
                  const std::vector<std::uint64_t>& constant_uses) {
  if (!line.has_token()) return false;
  const auto* n = number_from(heard.numbers, line.begin);
  if (n != nullptr && n->begin == line.begin) return n->wide;
  return std::binary_search(constant_uses.begin(), constant_uses.end(), line.begin);
}

}  // namespace

std::vector<std::uint64_t> open_lines(const described_program& compiled, const open_point_listener& heard) {
  const program_description& d = compiled.description;
  std::string_view text = compiled.text;
  std::vector<std::uint64_t> starts;     // of every line
  std::vector<std::uint64_t> of_record;  // of the lines the code's records make (the frame's have no token)
  for (std::size_t at = 0, n = 0; at < text.size(); ++n) {
    starts.push_back(at);
    if (n < d.lines.size() && d.lines[n].has_token()) of_record.push_back(at);
    std::size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  if (starts.empty() || starts.size() != d.lines.size()) return {};
  std::vector<std::uint64_t> constant_uses = wide_constant_uses(d, heard);
  std::vector<std::uint64_t> open;
  for (std::size_t n = 0; n < d.lines.size(); ++n)
    if (wide_literal(d.lines[n], heard, constant_uses)) open.push_back(starts[n]);
  // A place after the last record is before the frame's last line.
  for (std::uint32_t records : heard.refused_places)
    open.push_back(records < of_record.size() ? of_record[records] : starts.back());
  std::sort(open.begin(), open.end());
  open.erase(std::unique(open.begin(), open.end()), open.end());
  return open;
}

namespace {

// The line of `text` that begins at `at`, and the one that ends there.
std::string_view line_at(std::string_view text, std::size_t at) {
  std::size_t end = text.find('\n', at);
  return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end + 1 - at);
}
std::string_view line_before(std::string_view text, std::size_t at) {
  std::size_t start = at < 2 ? 0 : text.rfind('\n', at - 2);
  start = start == std::string_view::npos || at < 2 ? 0 : start + 1;
  return text.substr(start, at - start);
}

// How far a change is slid to find a place: a diff puts a run of lines
// inserted or removed among equal ones at one end of the run, where any
// other place in the run is as good.
constexpr int most_slid = 64;

// Whether `text` ends with the whole line `line`.
bool ends_with_line(std::string_view text, std::string_view line) {
  if (!text.ends_with(line)) return false;
  return text.size() == line.size() || text[text.size() - line.size() - 1] == '\n';
}

// Whether lines inserted (`run`, whole lines of the candidate's) or
// removed (`run`, those of `expected`) at `at` can be slid to one of
// `lines`: an insertion just before it, a removal that holds it.
bool slides_to(std::string_view expected, std::uint64_t at, std::string run, bool removed,
               const std::vector<std::uint64_t>& lines, const std::vector<std::uint64_t>& edges) {
  auto holds = [&](std::uint64_t p) {
    auto next = std::lower_bound(lines.begin(), lines.end(), p);
    if (next != lines.end() && (*next == p || (removed && *next < p + run.size()))) return true;
    return std::binary_search(edges.begin(), edges.end(), p);
  };
  std::string slid = run;
  for (std::uint64_t p = at, steps = 0; steps < most_slid && p > 0; ++steps) {
    std::string_view before = line_before(expected, p);
    if (before.empty() || !ends_with_line(slid, before)) break;
    p -= before.size();
    slid = std::string(before) + slid.substr(0, slid.size() - before.size());
    if (holds(p)) return true;
  }
  slid = run;
  for (std::uint64_t p = at, steps = 0; steps < most_slid; ++steps) {
    std::uint64_t end = removed ? p + slid.size() : p;
    if (end >= expected.size()) break;
    std::string_view after = line_at(expected, end);
    if (!std::string_view(slid).starts_with(after)) break;
    slid = slid.substr(after.size()) + std::string(after);
    p += after.size();
    if (holds(p)) return true;
  }
  return false;
}

}  // namespace

bool changes_only_at(std::string_view expected, std::string_view got, const std::vector<std::uint64_t>& lines) {
  // The ends of the changes found at a place: a diff may split one
  // change there in a removal and an insertion that follows it.
  std::vector<std::uint64_t> edges;
  for (const line_change& c : line_changes(expected, got)) {
    auto next = std::lower_bound(lines.begin(), lines.end(), c.begin);
    bool inserted = c.begin == c.end, removed = c.text.empty();
    bool holds = (next != lines.end() && (*next < c.end || *next == c.begin)) ||
                 std::binary_search(edges.begin(), edges.end(), c.begin) ||
                 (inserted && slides_to(expected, c.begin, c.text, false, lines, edges)) ||
                 (removed && slides_to(expected, c.begin, std::string(expected.substr(c.begin, c.end - c.begin)), true,
                                       lines, edges));
    if (!holds) return false;
    edges.push_back(c.end);
  }
  return true;
}
