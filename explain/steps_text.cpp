#include "explain/steps_text.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t widest = 120;

// Where `text` breaks to fit `room` columns: at its last blank within
// them past `keep` (a blank of the indent is no break); a word longer than
// the room is kept whole, up to the blank after it. The blank broken at is
// left out, so that joining the lines with one blank gives the line back.
std::size_t break_in(std::string_view text, std::size_t room, std::size_t keep) {
  std::size_t blank = text.rfind(' ', room);
  if (blank != std::string_view::npos && blank > keep) return blank;
  blank = text.find(' ', room);
  return blank != std::string_view::npos ? blank : text.size();
}

}  // namespace

// Binary-safe: a diagnostic may quote a NUL byte of the source. A line
// longer than 120 columns (a deep stack, a long production) goes on in
// lines of its own, indented four more than it: a line that begins with
// four blanks or more goes on the one before.
void steps_text::write(const std::string& line) {
  std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  std::string more(std::min<std::size_t>(indent + 4, 40), ' ');
  std::string_view rest = line;
  std::size_t room = widest;
  std::size_t keep = indent;
  for (bool first = true;; first = false) {
    std::size_t take = rest.size() <= room ? rest.size() : break_in(rest, room, keep);
    if (!first) std::fwrite(more.data(), 1, more.size(), out_);
    std::fwrite(rest.data(), 1, take, out_);
    std::fputc('\n', out_);
    rest.remove_prefix(take);
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    if (rest.empty()) return;
    room = widest - more.size();
    keep = 0;
  }
}

void steps_text::step(const explained_step& s) {
  if (view_ == trace_view::steps || s.kind == step_kind::end) {
    write(s.header);
    for (const std::string& line : s.effects) write("  " + line);
    return;
  }
  if (s.name_effects.empty()) return;
  std::string line = "line " + std::to_string(s.line) + ":";
  for (std::size_t i = 0; i < s.name_effects.size(); ++i) line += (i ? "; " : " ") + s.name_effects[i];
  write(line);
  for (const std::string& listed : s.table) write("  " + listed);
}
