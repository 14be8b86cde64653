// kelrun: compiles a source and runs it in one step, or tests sources
// against a file of cases.
//
//   kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N]
//          [--map FILE] [--listing] [--no-warn] SOURCE [NAME=VALUE ...]
//   kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB]
//          [-j JOBS] [--json | --junit FILE] SOURCE...
//   kelrun [--proc | --basic] --explain[=names|=json] SOURCE | --automaton[=dot]   (kelrun/explain_command.h)
//   kelrun --why ID   (kelrun/why_command.h)
//
// SOURCE is compiled exactly as kelc (default), kelc-proc (--proc) or
// kelc-basic (--basic) would, linked in here through describe/, which
// also tells where each instruction and name came from in the source;
// the diagnostics reach standard error unchanged. If the compile fails or
// reports anything, nothing runs: after a syntax error, notes say where
// the parse was and what could come next (explain/syntax_note.h); a hint
// may follow the compiler's messages, then a last line "kelrun: SOURCE: not run: why". SOURCE - is
// standard input. The command line, for every mode, is read in
// kelrun/command_line.h; the usage lines and the help in kelrun/usage.h.
// --map FILE writes the description as JSON (man/kelrun.1, MAP FORMAT),
// replacing the file whole (runner/replace_file.h); --listing
// writes the compiled program with the source lines it came from and runs
// nothing (kelrun/listing.h).
//
// NAME=VALUE sets a header variable (names as the compilers match them,
// values decimal with an optional '-', 64-bit). After a halt it writes
// "name = value" for each header variable in header order; for --basic
// programs (no header) the main block's variables, in declaration order,
// as they were when the main block returned. After a runtime error or the
// step limit it writes them as they were at the stop, under a line that
// marks them as partial.
//
// Statuses and limits as kelvm: 0 halted, 1 runtime error, 2 usage error,
// unreadable source or a compile that broke down, 3 step limit; and 4 not
// run: the compiler reported errors, or the machine refuses what it wrote.
// A runtime error or the step limit is reported at the source token it
// happened on, with the active calls and frames, and the trace names the
// source place of each step (describe/stop_report.h, kelrun/source_run.h).
//
// --test is in grading/grade.h.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "describe/code_loader.h"
#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "describe/description_json.h"
#include "describe/program_view.h"
#include "explain/syntax_note.h"
#include "grading/grade.h"
#include "grading/worker_pool.h"
#include "kelrun/command_line.h"
#include "kelrun/explain_command.h"
#include "kelrun/grouping_warnings.h"
#include "kelrun/hints.h"
#include "kelrun/listing.h"
#include "kelrun/passed_on_diagnostics.h"
#include "kelrun/source_run.h"
#include "kelrun/why_command.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"
#include "runner/exit_status.h"
#include "runner/kelrun_message.h"
#include "runner/replace_file.h"
#include "runner/settings.h"
#include "runner/shown_names.h"
#include "runner/source_file.h"

namespace {

int run_test_command(const command& cmd) {
  grading_command test;
  test.cases = *cmd.cases;
  test.setup = {cmd.chosen, cmd.basic, cmd.options.limits, cmd.max_memory.value_or(default_grading_memory_mib)};
  // --max-steps cannot set the largest count: that is the default, none.
  if (cmd.options.limits.max_steps != UINT64_MAX) test.max_steps = cmd.options.limits.max_steps;
  test.jobs = cmd.jobs.value_or(processors());
  test.max_memory_mib = cmd.max_memory.value_or(default_grading_memory_mib);
  test.json = cmd.json;
  test.junit = cmd.junit;
  test.sources = cmd.operands;
  return grade_sources(test);
}

template <class... T>
int not_run(int status, kelrun_message form, const T&... parts) {
  write_message(form, parts...);
  return status;
}

bool write_text(std::FILE* to, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

// --map FILE, replaced whole or left as it was; -1 to go on, else the
// exit status.
int write_map(const command& cmd, const described_program& compiled, std::string_view source) {
  auto write = [&](const piece_writer& out) { return write_description_json(compiled, cmd.chosen->name, source, out); };
  if (replace_file(cmd.map, write)) return -1;
  write_message(kelrun_message::unreadable, cmd.map, std::strerror(errno));
  return exit_status::trouble;
}

// The compile, checked, its diagnostics passed on (`passed` has those
// passed on as they came, else they are in `compiled`); -1 when it went
// through without a message.
int check_compile(const command& cmd, std::string_view source, const described_program& compiled,
                  passed_on_diagnostics& passed) {
  for (const diagnostic& made : compiled.description.diagnostics)
    passed.diagnostic(made.text_in(compiled.diagnostics), made);
  passed.flush();
  if (compiled.status == 0 && !passed.any()) return -1;
  // kelrun's own lines start on a line of their own, even after a message
  // the compiler did not end.
  if (!passed.ends_line()) std::fputc('\n', stderr);
  if (const std::optional<parse_stop>& stop = compiled.description.syntax_error)
    for (const syntax_note& note : syntax_notes(*cmd.chosen, *stop, source))
      write_text(stderr, note_line(cmd.source, note));
  write_text(stderr, hint_for(passed.signs(), source, cmd.basic));
  for (const std::string& hint : name_hints(passed.signs(), compiled.description, source, *cmd.chosen))
    write_text(stderr, hint);
  // Status 2 of a compiler is a failed read or write: not the source's fault.
  if (compiled.status != 0)
    return not_run(compiled.status == 2 ? exit_status::trouble : exit_status::not_run, kelrun_message::not_run_stopped,
                   cmd.source, cmd.chosen->name, compiled.status);
  return not_run(exit_status::not_run, kelrun_message::not_run_errors, cmd.source, cmd.chosen->name);
}

// --listing: the compiled program with its source lines, whatever the
// compile reported; the status is the compile's.
int write_listing(const described_program& compiled, std::string_view source) {
  write_text(stderr, compiled.diagnostics);
  source_lines lines(source);
  if (!write_text(stdout, listing(compiled.text, compiled.description, lines))) {
    write_message(kelrun_message::standard_output, std::strerror(errno));
    return exit_status::trouble;
  }
  if (compiled.status != 0) return compiled.status;
  return compiled.diagnostics.empty() ? 0 : 1;
}

int write_results(const std::vector<std::string>& names, std::span<const std::int64_t> values,
                  const char* heading = "") {
  std::string out = heading;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) out += cat(names[i], " = ", values[i], "\n");
  return write_standard_output("kelrun", out);
}

// After a runtime error or the step limit: the variables at the stop, so
// that one sees where the program got to.
int write_partial_results(const std::vector<std::string>& names, std::span<const std::int64_t> values, int status) {
  kelrun_message heading =
      status == exit_status::runtime_error ? kelrun_message::partial_runtime_error : kelrun_message::partial_step_limit;
  return write_results(names, values, std::string(form_text(heading)).c_str()) == 0 ? status : exit_status::trouble;
}

// The source being run, named by the message of a failed allocation.
std::string running = "";

int run_command(int argc, char** argv) {
  if (asks_why(argc, argv)) return why_command(argc, argv);
  command cmd;
  if (int status = read_command(argc, argv, cmd); status >= 0) return status;
  if (cmd.explain) return explain_command(cmd.view);
  if (cmd.cases) return run_test_command(cmd);
  source_file file(cmd.source);
  cmd.source = file.shown();
  running = cmd.source;
  // kelrun reads the source itself (the compilers would read standard
  // input when it cannot be opened).
  std::string source;
  if (!file.read_into(source)) return exit_status::trouble;
  // The map and the listing need the diagnostics; a run only passes them
  // on, as they come.
  bool kept = !cmd.map.empty() || cmd.listing;
  passed_on_diagnostics passed(isatty(STDERR_FILENO) == 1);
  if (!kept) listen_to_compile(&passed);
  // A run loads the program from the compile's code records, as the
  // compile ends, rather than read again the text it just wrote: the same
  // program or error; so the compile need not write the text at all. A
  // trace shows each line's text, which only the text gives.
  code_loader records;
  bool from_records = !kept && !cmd.options.trace;
  described_program compiled =
      describe(*cmd.chosen, source, kept ? diagnostics_kept::all : diagnostics_kept::none,
               from_records ? &records : nullptr, from_records ? text_kept::none : text_kept::all);
  listen_to_compile(nullptr);
  if (!cmd.map.empty())
    if (int status = write_map(cmd, compiled, source); status >= 0) return status;
  if (cmd.listing) return write_listing(compiled, source);
  if (int status = check_compile(cmd, source, compiled, passed); status >= 0) return status;

  if (cmd.warn) warn_of_grouping(cmd.source, compiled.description, source);
  // Nothing reads the operators after the warnings; the load and the run
  // need their room (a large program has one per two lines).
  std::vector<operator_use>().swap(compiled.description.operators);
  std::vector<std::string> names = shown_names(compiled.description, source, cmd.basic);
  std::vector<std::int64_t> values(cmd.basic ? 0 : names.size(), 0);
  if (std::string problem = apply_settings(cmd.settings, names, cmd.basic, values); !problem.empty()) {
    write_text(stderr, problem);
    return exit_status::trouble;
  }

  std::optional<load_result> by_records = from_records ? records.finish() : std::nullopt;
  load_result loaded = by_records ? std::move(*by_records) : load_program(compiled.text, {cmd.options.trace});
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return not_run(exit_status::not_run, kelrun_message::not_run_output, cmd.source, cmd.chosen->name, e.line,
                   e.message);
  }
  const program& code = *loaded.loaded;
  machine m(code, cmd.options.limits, std::max<std::uint64_t>(values.size(), code.root_variables_used()));
  for (std::size_t i = 0; i < values.size(); ++i) m.set_root_variable(i, values[i]);
  static char trace_buffer[1 << 16];
  if (cmd.options.trace) std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  program_view view(cmd.source, source, compiled.description, code);
  int status = run_in_source_terms(m, cmd.options, view);
  std::vector<std::int64_t> main_block = m.main_block_variables();
  std::span<const std::int64_t> shown = cmd.basic ? std::span<const std::int64_t>(main_block) : m.root_variables();
  if (status == exit_status::runtime_error || status == exit_status::step_limit)
    return write_partial_results(names, shown, status);
  if (status != exit_status::halted) return status;
  return write_results(names, shown);
}

}  // namespace

// Memory runs out on a source large enough (a binary file has a message
// per byte): that ends the run with the system's words and status 2, as a
// source that cannot be read does, never with an uncaught exception.
int main(int argc, char** argv) {
  try {
    return run_command(argc, argv);
  } catch (const std::bad_alloc&) {
    if (running.empty())
      write_message(kelrun_message::out_of_memory, std::strerror(ENOMEM));
    else
      write_message(kelrun_message::out_of_memory_in, running, std::strerror(ENOMEM));
    return exit_status::trouble;
  }
}
