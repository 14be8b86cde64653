/*
 * Steps the machine one instruction at a time and, after each step, compares source line and frame
 * count with those at the start. Both loops also end when the budget is spent or the machine is no
 * longer running, and return its status.
 */
#include "describe/source_step.h"

namespace {

// The source line of the next instruction; 0 for a line of the frame.
std::uint32_t source_line(const machine& m, const program_view& view) {
  const std::optional<source_span>& token = view.token_of(m.pc());
  return token ? token->line : 0;
}

bool arrived(line_step kind, std::uint32_t line, std::size_t depth, std::uint32_t start_line, std::size_t start_depth) {
  switch (kind) {
    // The depth test lets a recursive call stop even on the line it started from.
    case line_step::into: return depth != start_depth || line != start_line;
    // Deeper frames never match, so a call runs on until the depth is back at the start or below.
    case line_step::over: return depth < start_depth || (depth == start_depth && line != start_line);
    case line_step::out: return depth < start_depth;
  }
  return true;
}

}  // namespace

machine_status step_by_line(machine& m, const program_view& view, line_step kind, std::uint64_t budget) {
  std::uint32_t start_line = source_line(m, view);
  std::size_t start_depth = m.frame_count();
  for (std::uint64_t taken = 0; taken < budget && m.status() == machine_status::running; ++taken) {
    m.step();
    std::uint32_t line = source_line(m, view);
    if (line != 0 && arrived(kind, line, m.frame_count(), start_line, start_depth)) break;
  }
  return m.status();
}

machine_status run_to_source_line(machine& m, const program_view& view, std::uint32_t line, std::uint64_t budget) {
  bool away = source_line(m, view) != line;
  for (std::uint64_t taken = 0; taken < budget && m.status() == machine_status::running; ++taken) {
    m.step();
    std::uint32_t now = source_line(m, view);
    if (now == 0) continue;
    if (now != line) away = true;
    if (now == line && away) break;
  }
  return m.status();
}
