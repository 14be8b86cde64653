/*
 * Turns one run of the candidate into a verdict, a signature to group failures by and the lines
 * that explain it. A run that failed to start, hit a limit or died of a signal is judged first,
 * and its output is not compared. Otherwise stdout, stderr and status are compared in turn, and
 * each difference adds its kind and its explanation. Only then is it decided whether an open point
 * excuses the whole.
 */
#include "kelcheck/comparison.h"

#include <cstring>

#include "kelcheck/explanation.h"
#include "kelcheck/open_lines.h"

const char* verdict_name(verdict v) {
  switch (v) {
    case verdict::same: return "same";
    case verdict::differs: return "differs";
    case verdict::open_point: return "open point";
    case verdict::timed_out: return "timed out";
    case verdict::crashed: return "crashed";
    case verdict::output_limit: return "output limit";
    case verdict::could_not_start: return "could not start";
  }
  return "differs";
}

std::string status_meaning(int status) {
  switch (status) {
    case 0: return "compiled: no syntax error";
    case 1: return "a syntax error, an exhausted stack, or no source named";
    case 2: return "the input could not be read or the output not written";
    default: return "no status the compilers use";
  }
}

namespace {

// The run ended before it could be compared.
bool cut_short(const sandbox_run& got, comparison& c) {
  // The order decides between causes that hold together: a run with both a limit flag and a signal
  // is named by the limit, and "crashed" is left for a signal without one.
  if (got.start_error != 0) {
    c.verdict = verdict::could_not_start;
    c.signature = std::string("could not start: ") + std::strerror(got.start_error);
  } else if (got.timed_out) {
    c.verdict = verdict::timed_out;
    c.signature = "timed out";
  } else if (got.output_limit) {
    c.verdict = verdict::output_limit;
    c.signature = "output limit";
  } else if (got.signal != 0) {
    c.verdict = verdict::crashed;
    c.signature = "crashed (signal " + std::to_string(got.signal) + ": " + strsignal(got.signal) + ")";
  } else {
    return false;
  }
  c.explanation.push_back(c.signature);
  return true;
}

// Whether an open point the program touches explains what differs. A byte
// of 128 to 255 may change how all that follows it scans, so it explains
// any difference; a refused name or a wide constant only changes of the
// program text at the lines it made.
bool explained_by_open_point(const expected_result& expected, std::string_view got_out, bool out_differs,
                             bool err_differs, bool status_differs) {
  if (expected.touched.high_byte) return true;
  // A difference in stderr or status rules the excuse out, even when the stdout lines alone would
  // pass.
  if (!out_differs || err_differs || status_differs || expected.open_lines.empty()) return false;
  return changes_only_at(expected.out, got_out, expected.open_lines);
}

// The usage message with the candidate's own name for itself.
bool same_usage(const expected_result& expected, std::string_view got) {
  // At zero there is no name to set aside, so only the exact bytes will do. With an expected "kelc
  // x" and a name of 4 bytes the tail is " x", so "./k x" passes; a newline before the tail does
  // not.
  if (expected.usage_name == 0) return false;
  std::string_view tail = std::string_view(expected.err).substr(expected.usage_name);
  if (!got.ends_with(tail)) return false;
  std::string_view name = got.substr(0, got.size() - tail.size());
  return name.find('\n') == std::string_view::npos;
}

}  // namespace

comparison compare(const expected_result& expected, const sandbox_run& got, const compiler& chosen, bool strict) {
  comparison c;
  if (cut_short(got, c)) return c;
  bool out_differs = got.out != expected.out;
  bool err_differs = got.err != expected.err && !same_usage(expected, got.err);
  bool status_differs = got.status != expected.status;
  if (!out_differs && !err_differs && !status_differs) return c;
  std::vector<std::string> kinds;
  if (out_differs) {
    first_difference d = stdout_difference(expected, got.out, chosen);
    kinds.push_back("stdout: " + d.kind);
    c.explanation.push_back(d.text);
  }
  if (err_differs) {
    first_difference d = stderr_difference(expected, got.err);
    kinds.push_back("stderr: " + d.kind);
    c.explanation.push_back(d.text);
  }
  if (status_differs) {
    kinds.push_back("status " + std::to_string(got.status) + " for " + std::to_string(expected.status));
    c.explanation.push_back("status: expected " + std::to_string(expected.status) + " (" +
                            status_meaning(expected.status) + "), got " + std::to_string(got.status) + " (" +
                            status_meaning(got.status) + ")");
  }
  // The kinds are joined in the fixed order stdout, stderr, status, so equal differences give
  // equal text, such as "stderr: an extra message; status 1 for 0".
  for (const std::string& k : kinds) c.signature += (c.signature.empty() ? "" : "; ") + k;
  // Signature and explanation are already filled in, so an open point carries them too; strict
  // changes only the verdict.
  bool open = explained_by_open_point(expected, got.out, out_differs, err_differs, status_differs);
  c.verdict = open && !strict ? verdict::open_point : verdict::differs;
  return c;
}
