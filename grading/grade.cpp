#include "grading/grade.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "grading/answer.h"
#include "grading/grade_report.h"
#include "grading/result_json.h"
#include "grading/worker_pool.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"
#include "runner/exit_status.h"
#include "runner/kelrun_message.h"
#include "runner/printable.h"
#include "runner/replace_file.h"

namespace {

// The exit status of a source's child that ran out of memory.
constexpr int out_of_memory_status = 3;

// A file's message, its name and its reason shown printable.
int fail(const std::string& file, const std::string& reason) {
  write_message(kelrun_message::unreadable, printable_name(file), printable(reason));
  return exit_status::trouble;
}

// The CASES file read as it arrives: a line at fault is reported at once,
// and a file that does not end (a device, a pipe) stops at max_cases_bytes.
// Nothing when it cannot be read, after saying why.
std::optional<cases_file> read_cases(const std::string& path, std::uint64_t max_steps) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fail(path, std::strerror(errno));
    return std::nullopt;
  }
  cases_reader reader(max_steps);
  std::size_t size = 0;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    int error = errno;
    if (n < 0 || (size += static_cast<std::size_t>(n)) > max_cases_bytes) {
      close(fd);
      if (n < 0)
        fail(path, std::strerror(error));
      else
        write_message(kelrun_message::cases_too_long, printable_name(path), max_cases_bytes >> 20);
      return std::nullopt;
    }
    if (!reader.read({buffer, static_cast<std::size_t>(n)})) break;
  }
  close(fd);
  return reader.finish();
}

// A child that ended without a whole answer, or that could not be
// started: every case of its source failed, and kelrun says why.
source_answer broken_off(const child_answer& answer, std::uint64_t memory_mib) {
  source_answer result;
  result.compile = compile_status::failed;
  case_result r;
  if (!answer.failure.empty())
    r.message = message_text(kelrun_message::test_not_started, answer.failure);
  else if (answer.signal != 0)
    r.message = message_text(kelrun_message::test_signal, answer.signal);
  else if (answer.status == out_of_memory_status)
    r.message = message_text(kelrun_message::test_memory_limit, memory_mib);
  else
    r.message = message_text(kelrun_message::test_status, answer.status);
  result.every_case = std::move(r);
  return result;
}

// The jobs that the descriptor limit allows, said when fewer than asked.
unsigned jobs_to_run(unsigned asked) {
  unsigned jobs = jobs_within_descriptor_limit(asked);
  if (jobs < asked) write_message(kelrun_message::descriptor_limit, asked, jobs);
  return jobs;
}

// A source's test in its child, its answer written to `fd`. A test that
// runs out of memory ends the child with out_of_memory_status.
bool answer_of(const grading_command& cmd, const cases_file& cases, std::size_t i, int fd) {
  try {
    return grade_source(cmd.sources[i], cases, cmd.setup, fd);
  } catch (const std::bad_alloc&) {
    _exit(out_of_memory_status);
  }
}

bool write_file(const std::string& path, const std::string& text) {
  if (replace_file(path, text)) return true;
  fail(path, std::strerror(errno));
  return false;
}

}  // namespace

int grade_sources(const grading_command& cmd) {
  std::optional<cases_file> read = read_cases(cmd.cases, cmd.max_steps);
  if (!read) return exit_status::trouble;
  const cases_file& file = *read;
  if (file.error) {
    const cases_error& e = *file.error;
    if (e.line == 0) return fail(cmd.cases, e.message);
    write_message(kelrun_message::cases_line, printable_name(cmd.cases), e.line, printable(e.message));
    return exit_status::trouble;
  }
  std::vector<graded_source> tested;
  grading_totals totals;
  bool written = true;
  report_sink to_standard_output = [&](std::string_view text) {
    written = written && write_standard_output("kelrun", text) == 0;
  };
  child_work plan{cmd.sources.size(), jobs_to_run(cmd.jobs), cmd.max_memory_mib << 20};
  run_in_children(
      plan, [&](std::size_t i, int fd) { return answer_of(cmd, file, i, fd); },
      [&](std::size_t i, child_answer& child) {
        std::optional<source_answer> answer;
        if (child.failure.empty() && child.status == 0) answer = read_answer(std::move(child.text), file.cases.size());
        if (!answer) answer = broken_off(child, cmd.max_memory_mib);
        const std::string& source = cmd.sources[i];
        totals.add(file.cases.size(), passed_cases(*answer, file.cases.size()));
        if (cmd.json) {
          write_result_json(source, file, *answer, to_standard_output);
          to_standard_output("\n");
        } else {
          write_source_lines(source, file, *answer, to_standard_output);
        }
        if (!cmd.junit.empty()) tested.push_back(kept_for_junit(source, file, *answer));
      });
  if (!cmd.json && written) written = write_standard_output("kelrun", summary_line(totals)) == 0;
  if (!cmd.junit.empty() && !write_file(cmd.junit, junit_report(tested, file))) return exit_status::trouble;
  if (!written) return exit_status::trouble;
  bool passed = totals.cases_passed == totals.cases && totals.sources_passed == totals.sources;
  return passed ? exit_status::all_passed : exit_status::some_failed;
}
