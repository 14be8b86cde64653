#include "tests/fuzz/outcome_checks.h"

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Lexical reports hold one source byte and semantic ones a name, so no
// source can fake this text.
constexpr std::string_view syntax_report = "SYNTACTIC ERROR (Line ";
constexpr std::string_view counted = " 1 syntactic errors occured\n";
constexpr std::string_view exhausted = "): memory exhausted\n";
// The one error that can follow a written program: a token behind the '.'.
constexpr std::string_view after_program = ", expecting $end\n 1 syntactic errors occured\n";

}  // namespace

const char* broken_promise(const outcome& run, const text_rules& rules) {
  // Status 2 needs a failed read or write, which memory files never give.
  if (run.status != 0 && run.status != 1) return "exit status is neither 0 nor 1";
  if (run.status == 0 && contains(run.err, syntax_report)) return "accepted after a syntax error report";
  if (run.status == 0 && run.out.empty()) return "accepted, but no program written";
  if (run.status == 1 && !ends_with(run.err, counted) && !ends_with(run.err, exhausted))
    return "failed without a syntax error or exhausted stack as the last report";
  if (run.status == 1 && !run.out.empty() && !ends_with(run.err, after_program))
    return "program written, but the parse failed before the final '.'";
  if (run.status == 1 && run.out.empty() && ends_with(run.err, after_program))
    return "final '.' parsed, but no program written";
  return run.out.empty() ? nullptr : bad_program_text(run.out, rules);
}
