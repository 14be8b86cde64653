/*
 * Writes steps to a stdio stream as they arrive, in full or cut down to what happened to names.
 */
#include "explain/steps_text.h"

// Binary-safe: a diagnostic may quote a NUL byte of the source.
void steps_text::write(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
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
