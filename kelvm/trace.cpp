/*
 * Formats one step from the machine's present state: its step count, the instruction's line and
 * text, and the top of its stack.
 */
#include "kelvm/trace.h"

#include "kelvm/machine.h"
#include "kelvm/text.h"

std::string trace_line(const machine& m, std::uint32_t pc) {
  std::string line = cat(m.steps(), " ", m.code().line_of(pc), ": ", m.code().text_of(pc), " [");
  std::span<const std::int64_t> stack = m.stack();
  std::size_t shown = stack.size() < 4 ? stack.size() : 4;
  if (shown < stack.size()) line += "...";
  for (std::size_t i = stack.size() - shown; i < stack.size(); ++i) {
    // Only a value directly after '[' goes without a blank; one after "..." gets it.
    if (line.back() != '[') line += ' ';
    line += std::to_string(stack[i]);
  }
  line += "]\n";
  return line;
}
