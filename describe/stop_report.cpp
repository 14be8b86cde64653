#include "describe/stop_report.h"

#include <cstdint>
#include <functional>

#include "describe/source_excerpt.h"
#include "kelvm/text.h"

namespace {

constexpr std::size_t innermost_shown = 10;
constexpr std::size_t outermost_shown = 2;

// "SOURCE:LINE:COLUMN: " for a place, "SOURCE: " without one.
std::string where(const program_view& view, const std::optional<source_span>& token) {
  if (!token) return cat(view.name(), ": ");
  return cat(view.name(), ":", token->line, ":", token->column, ": ");
}

std::string what(const machine& m) {
  if (m.status() == machine_status::step_limit)
    return cat("stopped: step limit of ", m.steps(), " reached (--max-steps)");
  return cat("runtime error: ", m.error_message());
}

// Lines for `count` entries, innermost first, through `line(i)`; the
// middle of a long chain left out.
std::string chain(std::size_t count, const std::function<std::string(std::size_t)>& line) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (count > innermost_shown + outermost_shown && i == innermost_shown) {
      std::size_t skipped = count - innermost_shown - outermost_shown;
      text += cat("  ... ", skipped, " more\n");
      i += skipped - 1;
      continue;
    }
    text += line(i);
  }
  return text;
}

// The calls active, innermost first: each procedure and the place of the
// CALL that entered it. The main block's call is the frame's own.
std::string calls(const machine& m, const program_view& view) {
  std::size_t count = m.frame_count() > 2 ? m.frame_count() - 2 : 0;
  if (count == 0) return "";
  return "active calls, innermost first:\n" + chain(count, [&](std::size_t i) {
           std::size_t frame = m.frame_count() - 1 - i;
           const std::optional<source_span>& call = view.token_of(m.frame(frame).return_pc - 1);
           std::string line = cat("  ", view.frame_name(m, frame));
           if (call) line += cat(", called at ", view.name(), ":", call->line, ":", call->column);
           return line + "\n";
         });
}

std::string variables(const machine& m, const program_view& view, std::size_t frame) {
  std::span<const std::int64_t> values = m.frame(frame).variables;
  if (values.empty()) return " (no variables)";
  std::vector<std::string_view> names = view.variable_names(view.block_of(m, frame));
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += i == 0 ? " " : ", ";
    if (i < names.size())
      text += names[i];
    else
      text += cat("#", i + 1);  // a variable no declaration names
    text += cat(" = ", values[i]);
  }
  return text;
}

// Each frame's variables, innermost first; the root frame only when it
// holds any (kelc-basic programs have no header).
std::string frames(const machine& m, const program_view& view) {
  std::size_t count = m.frame_count();
  if (count > 0 && m.frame(0).variables.empty()) --count;
  if (count == 0) return "";
  return "frames, innermost first:\n" + chain(count, [&](std::size_t i) {
           std::size_t frame = m.frame_count() - 1 - i;
           return cat("  ", view.frame_name(m, frame), ":", variables(m, view, frame), "\n");
         });
}

}  // namespace

std::string stop_report(const machine& m, const program_view& view) {
  const std::optional<source_span>& token = view.token_of(m.pc());
  std::string report = where(view, token) + what(m) + "\n";
  if (token) report += source_excerpt(view.lines(), *token);
  return report + calls(m, view) + frames(m, view);
}
