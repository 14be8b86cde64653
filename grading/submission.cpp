#include "grading/submission.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#include "grading/answer.h"
#include "grading/bounded_compile.h"
#include "grading/child_compile.h"
#include "kelvm/program.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"
#include "runner/kelrun_message.h"
#include "runner/printable.h"
#include "runner/settings.h"
#include "runner/shown_names.h"
#include "runner/source_file.h"
#include "runner/write_all.h"

namespace {

// The first message as a failed case shows it: a few hundred bytes at most
// (a 20 MB identifier is quoted whole), cut at a character with a mark.
std::string shortened(const std::string& message) {
  constexpr std::size_t most = 300;
  if (message.size() <= most) return message;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
  return message.substr(0, end) + message_text(kelrun_message::report_more_bytes, message.size() - end);
}

std::uintmax_t file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

// The source, at most `most` bytes of it (a file that grows is read no
// further); empty with errno set when it cannot be read.
bool read_source(const std::string& path, std::size_t most, std::string& text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char buffer[1 << 16];
  int error = 0;
  while (text.size() < most) {
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, most - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  if (error != 0) text.clear();
  errno = error;
  return error == 0;
}

// Every case not run, for the same reason.
source_answer not_run(source_answer answer, compile_status status, const std::string& why) {
  answer.compile = status;
  case_result r;
  r.message = why;
  answer.every_case = std::move(r);
  return answer;
}

// Where each name a program shows is in its list, looked up in constant
// time: a case of many pairs costs time linear in its pairs.
class name_index {
 public:
  explicit name_index(const std::vector<std::string>& names) : size_(names.size()) {
    for (std::size_t i = 0; i < names.size(); ++i) index_.emplace(names[i], i);
  }
  // names.size() when `name` is not there.
  std::size_t operator()(std::string_view name) const {
    auto found = index_.find(name);
    return found == index_.end() ? size_ : found->second;
  }

 private:
  std::unordered_map<std::string_view, std::size_t> index_;
  std::size_t size_;
};

// Why a case cannot run on this program: a name it does not have.
std::string missing_name(const cases_file& file, const grading_case& c, const std::vector<std::string>& names,
                         const name_index& index, bool basic) {
  for (const case_pair& input : file.inputs(c))
    if (basic || index(file.name(input)) == names.size()) return no_header_variable(file.name(input), names, basic);
  for (const case_pair& result : file.results(c)) {
    if (index(file.name(result)) < names.size()) continue;
    return basic ? no_main_block_variable(file.name(result), names)
                 : no_header_variable(file.name(result), names, false);
  }
  return "";
}

bool expected_values(const cases_file& file, const grading_case& c, const name_index& index,
                     const std::vector<std::int64_t>& shown) {
  for (const case_pair& want : file.results(c)) {
    std::size_t i = index(file.name(want));
    if (i >= shown.size() || shown[i] != want.value) return false;
  }
  return true;
}

bool as_expected(const cases_file& file, const grading_case& c, const case_result& r, const name_index& index) {
  if (r.got != c.expected) return false;
  if (r.got == outcome::halted) return expected_values(file, c, index, r.values);
  if (r.got == outcome::runtime_error && c.words != 0) return runtime_error_named(r.message, file.error_words(c));
  return true;
}

case_result run_case(const program& code, const std::vector<std::string>& names, const name_index& index,
                     const cases_file& file, const grading_case& c, const grading_setup& setup) {
  case_result r;
  if (r.message = missing_name(file, c, names, index, setup.basic); !r.message.empty()) return r;
  std::vector<std::int64_t> values(setup.basic ? 0 : names.size(), 0);
  for (const case_pair& input : file.inputs(c)) values[index(file.name(input))] = input.value;
  machine_limits limits = setup.limits;
  limits.max_steps = file.max_steps(c);
  std::unique_ptr<machine> m = start_machine(code, limits, values);
  machine_status status = m->run();
  r.steps = m->steps();
  r.values = setup.basic ? m->main_block_variables()
                         : std::vector<std::int64_t>(m->root_variables().begin(), m->root_variables().end());
  r.values.resize(std::min(r.values.size(), names.size()));
  if (status == machine_status::runtime_error) {
    r.got = outcome::runtime_error;
    r.message = m->error_message();
  } else if (status == machine_status::step_limit) {
    r.got = outcome::step_limit;
    r.message = message_text(kelrun_message::report_step_limit, r.steps);
  } else {
    r.got = outcome::halted;
  }
  r.passed = as_expected(file, c, r, index);
  return r;
}

// A case whose run takes more memory than the source's test may have
// fails, and the next case runs.
case_result run_case_within_memory(const program& code, const std::vector<std::string>& names, const name_index& index,
                                   const cases_file& file, const grading_case& c, const grading_setup& setup) {
  try {
    return run_case(code, names, index, file, c, setup);
  } catch (const std::bad_alloc&) {
    case_result r;
    r.got = outcome::memory_limit;
    r.message = message_text(kelrun_message::report_memory_limit, setup.memory_mib);
    return r;
  }
}

// The answers of a compile that does not end by itself: as when it ran in
// a process of its own, which the limit or the fault ended.
compile_endings endings(const char* name) {
  compile_endings made{
      prepared_answer(not_run({}, compile_status::errors,
                              message_text(kelrun_message::report_compile_time, name, compile_time_limit))),
      {}};
  for (int signal : fault_signals)
    made.by_fault.emplace_back(
        not_run({}, compile_status::failed, message_text(kelrun_message::report_compile_signal, name, signal)));
  return made;
}

// Why a program cannot run, or nothing when it can (then in `loaded`).
std::optional<source_answer> load(const std::string& text, std::optional<program>& loaded) {
  load_result load = load_program(text, {});
  if (load.loaded) {
    loaded.emplace(std::move(*load.loaded));
    return std::nullopt;
  }
  const load_error& e = load.error;
  return not_run({}, compile_status::cannot_run, message_text(kelrun_message::report_cannot_run, e.line, e.message));
}

// A source whose description does not fit in the memory of its test is
// compiled again in a child, without one, and graded by the compiler's
// messages as any other; one that compiles cleanly cannot be run within
// that memory (std::bad_alloc).
source_answer without_description(const grading_setup& setup, const source_file& file, bounded_compile& compiled) {
  compile_outcome child = compile_in_child(*setup.chosen, file.path(), diagnostics_to::nowhere);
  compiled.messages = std::move(child.messages);
  compiled.messages_cut = child.messages_cut;
  const char* name = setup.chosen->name;
  if (!child.failure.empty())
    return not_run({}, compile_status::failed,
                   message_text(kelrun_message::report_compile_not_started, name, child.failure));
  if (child.timed_out)
    return not_run({}, compile_status::errors,
                   message_text(kelrun_message::report_compile_time, name, compile_time_limit));
  if (child.signal != 0)
    return not_run({}, compile_status::failed, message_text(kelrun_message::report_compile_signal, name, child.signal));
  if (child.status != 0 || child.diagnostics) {
    std::string first = child.diagnostics ? shortened(first_line(compiled.messages))
                                          : message_text(kelrun_message::report_compile_status, name, child.status);
    return not_run({}, compile_status::errors, message_text(kelrun_message::report_not_compiled, first));
  }
  std::optional<program> loaded;
  if (std::optional<source_answer> refused = load(child.program, loaded)) return *refused;
  throw std::bad_alloc();
}

// The compile, checked: an answer with every_case set when the source
// cannot run, else the program in `loaded`, and the compiler's messages in
// `compiled`. The source is compiled once, here: its description gives
// the names a case sets and reads.
source_answer compile_source(const grading_setup& setup, const source_file& file, int answer_fd,
                             std::optional<program>& loaded, bounded_compile& compiled) {
  source_answer result;
  if (!file.problem().empty())
    return not_run(result, compile_status::unreadable, message_text(kelrun_message::report_unreadable, file.problem()));
  if (std::uintmax_t size = file_size(file.path()); size > max_graded_source_bytes)
    return not_run(result, compile_status::unreadable,
                   message_text(kelrun_message::report_too_large, size, max_graded_source_bytes >> 20));
  std::string source;
  if (!read_source(file.path(), max_graded_source_bytes, source))
    return not_run(result, compile_status::unreadable,
                   message_text(kelrun_message::report_unreadable, std::strerror(errno)));
  const char* name = setup.chosen->name;
  try {
    compiled = compile_within_limits(*setup.chosen, source, endings(name), answer_fd);
  } catch (const std::bad_alloc&) {
    return without_description(setup, file, compiled);
  }
  if (compiled.compiled.status != 0 || compiled.diagnostics) {
    std::string first = compiled.diagnostics
                            ? shortened(first_line(compiled.messages))
                            : message_text(kelrun_message::report_compile_status, name, compiled.compiled.status);
    return not_run(result, compile_status::errors, message_text(kelrun_message::report_not_compiled, first));
  }
  std::vector<std::string> names = shown_names(compiled.compiled.description, source, setup.basic);
  compiled.compiled.description = {};  // what the cases need of it is taken
  std::optional<source_answer> refused = load(compiled.compiled.text, loaded);
  compiled.compiled.text = std::string();
  if (refused) return *refused;
  result.names = std::move(names);
  return result;
}

// Holds what is written until there is enough for one write.
class answer_writer {
 public:
  explicit answer_writer(int fd) : fd_(fd) {}
  bool add(std::string_view text) {
    buffer_ += text;
    return buffer_.size() < (1 << 16) || flush();
  }
  bool flush() {
    ok_ = ok_ && write_all(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok_;
  }

 private:
  int fd_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace

bool grade_source(const std::string& source, const cases_file& cases, const grading_setup& setup, int answer_fd) {
  source_file file(source, source_file::accept::regular_only);
  std::optional<program> loaded;
  bounded_compile compiled;
  source_answer answer = compile_source(setup, file, answer_fd, loaded, compiled);
  answer_writer out(answer_fd);
  if (!out.add(answer_header(answer, compiled.messages, compiled.messages_cut)) || answer.every_case)
    return out.flush();
  name_index index(answer.names);
  for (const grading_case& c : cases.cases)
    if (!out.add(case_record(run_case_within_memory(*loaded, answer.names, index, cases, c, setup)))) return false;
  return out.flush();
}
