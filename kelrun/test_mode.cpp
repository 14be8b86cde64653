/*
 * Reads and parses the cases, tests each source in a child process, then prints and totals the
 * answers. A result crosses between processes as JSON text: the first lambda writes it, the second
 * reads it back against the same `cases`. Failed output is remembered while the remaining answers
 * are still collected, and it decides the exit status at the end.
 */
#include "kelrun/test_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kelrun/printable.h"
#include "kelrun/result_json.h"
#include "kelrun/test_report.h"
#include "kelrun/worker_pool.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

// Returns 2, the exit status for unusable input or output, so run_tests can report and return in
// one statement.
int fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "kelrun: %s: %s\n", printable(where).c_str(), printable(what).c_str());
  return 2;
}

// The CASES file's text; false after reporting why it cannot be read.
bool read_cases(const std::string& path, std::string& text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(path, std::strerror(errno));
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved because close may change it before the message is made. An n of 0 is the
      // end of the file and a success, even for an empty file.
      int error = errno;
      close(fd);
      if (n < 0) fail(path, std::strerror(error));
      return n == 0;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// A child that ended without a whole answer: every case of its source
// failed, and kelrun says why.
source_result broken_off(const child_answer& answer, std::size_t cases) {
  source_result result;
  result.compile = compile_status::failed;
  case_result r;
  r.message = answer.signal != 0 ? cat("kelrun's test of this source was ended by signal ", answer.signal)
                                 : cat("kelrun's test of this source ended with status ", answer.status);
  result.cases.assign(cases, r);
  return result;
}

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first so the file is closed even after a short write. Its result counts too,
  // since buffered text may fail only when it is flushed here.
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  if (!ok) fail(path, std::strerror(errno));
  return ok;
}

}  // namespace

int run_tests(const test_command& cmd) {
  std::string text;
  if (!read_cases(cmd.cases, text)) return 2;
  cases_file file = parse_cases(text, cmd.max_steps);
  if (file.error) {
    const cases_error& e = *file.error;
    return fail(e.line ? cat(cmd.cases, ":", e.line) : cmd.cases, e.message);
  }
  const std::vector<test_case>& cases = file.cases;
  std::vector<tested_source> tested;
  test_totals totals;
  bool written = true;
  run_in_children(
      cmd.sources.size(), cmd.jobs,
      [&](std::size_t i) { return result_json(cmd.sources[i], cases, test_source(cmd.sources[i], cases, cmd.setup)); },
      [&](std::size_t i, const child_answer& answer) {
        std::optional<source_result> result = result_from_json(answer.text, cases);
        // Text that does not parse back, such as that of a child that died partway, becomes a
        // failure of every case, so the totals still include this source.
        if (!result) result = broken_off(answer, cases.size());
        const std::string& source = cmd.sources[i];
        totals.add(*result);
        std::string lines =
            cmd.json ? result_json(source, cases, *result) + "\n" : source_lines(source, cases, *result);
        // After one failed write nothing more is printed, but later sources are still totalled and
        // kept for the JUnit report.
        written = written && write_standard_output("kelrun", lines) == 0;
        // The result is moved from here, so the totals and the output lines must be made before
        // this.
        if (!cmd.junit.empty()) tested.push_back({source, std::move(*result)});
      });
  if (!cmd.json && written) written = write_standard_output("kelrun", summary_line(totals)) == 0;
  if (!cmd.junit.empty() && !write_file(cmd.junit, junit_report(tested, cases))) return 2;
  if (!written) return 2;
  // Both comparisons are needed: with no cases, 0 == 0 holds for the cases, but no source counts
  // as passed, so any source makes the status 1.
  return totals.cases_passed == totals.cases && totals.sources_passed == totals.sources ? 0 : 1;
}
