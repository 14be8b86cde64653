// kelrun: compiles a source and runs it in one step, or tests sources
// against a file of cases.
//
//   kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]
//   kelrun --test CASES [--proc | --basic] [--max-steps N] [-j JOBS] [--json | --junit FILE] SOURCE...
//
// SOURCE is compiled exactly as kelc (default), kelc-proc (--proc) or
// kelc-basic (--basic) would, linked in here and run in a child process;
// their diagnostics reach standard error unchanged. If the compile fails or
// reports anything, nothing runs: a hint may follow the compiler's
// messages, then a last line "kelrun: SOURCE: not run: why". SOURCE - is
// standard input. Options may stand anywhere; "--" ends them.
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
// A runtime error names the line of the compiled program, as the trace
// does: "kelrun: SOURCE: line N of the compiled program: what".
//
// --test is in kelrun/test_mode.h.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/compilers.h"
#include "kelrun/child_compile.h"
#include "kelrun/header_names.h"
#include "kelrun/hints.h"
#include "kelrun/settings.h"
#include "kelrun/source_file.h"
#include "kelrun/test_mode.h"
#include "kelrun/worker_pool.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

// The status of a source that was not run because of what it holds.
constexpr int not_runnable = 4;

const char usage[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]";
const char test_usage[] =
    "usage: kelrun --test CASES [--proc | --basic] [--max-steps N] [-j JOBS] [--json | --junit FILE] SOURCE...";

const char help[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]\n"
    "       kelrun --test CASES [--proc | --basic] [--max-steps N] [-j JOBS] [--json | --junit FILE] SOURCE...\n"
    "Compiles a kel source as kelc does (kelc-proc with --proc, kelc-basic with\n"
    "--basic) and runs it. NAME=VALUE sets a header variable; after a halt each\n"
    "header variable is written as 'name = value' (for --basic: the main block's\n"
    "variables). SOURCE - is standard input.\n"
    "\n"
    "  --proc           compile as kelc-proc\n"
    "  --basic          compile as kelc-basic\n" KELVM_RUN_OPTIONS_HELP
    "\n"
    "With --test, each SOURCE is compiled once and run on every case of the file\n"
    "CASES ('a=1 b=2 -> g=1', '-> runtime error', '-> step limit'; see kelrun(1)):\n"
    "\n"
    "  --test CASES     a line for each source and each failed case, then a summary\n"
    "  -j JOBS          sources tested at once (default: the number of processors)\n"
    "  --json           one JSON object for each source instead\n"
    "  --junit FILE     a JUnit XML report in FILE as well\n"
    "  --max-steps N    the step limit of a case (default 1000000)\n"
    "\n"
    "Exit status: 0 halted, 1 runtime error, 2 usage error or a source that cannot be\n"
    "read, 3 step limit, 4 not run: the compiler reported errors or the program\n"
    "cannot run. With --test: 0 every case passed, 1 a case failed, 2 usage error\n"
    "or a bad CASES file.\n";

struct command {
  const compiler* chosen = &kelc_compiler;
  const char* name = "kelc";
  bool basic = false;
  run_options options;
  std::string source;
  std::vector<std::string> settings;
  // --test and the options that go with it
  std::optional<std::string> cases;
  std::optional<unsigned> jobs;
  bool json = false;
  std::string junit;
  std::vector<std::string> operands;
};

// --proc or --basic, each as often as one likes, but not both.
option_match choose_compiler(std::string_view arg, command& cmd, std::string& error) {
  bool basic = arg == "--basic";
  if (cmd.chosen != &kelc_compiler && cmd.basic != basic) {
    error = "--proc and --basic exclude each other";
    return option_match::bad;
  }
  cmd.basic = basic;
  cmd.chosen = basic ? &kelc_basic_compiler : &kelc_proc_compiler;
  cmd.name = basic ? "kelc-basic" : "kelc-proc";
  return option_match::yes;
}

option_match take_jobs(std::string_view value, command& cmd, std::string& error) {
  std::uint64_t jobs = 0;
  if (!parse_count("-j", value, jobs, error) || jobs == 0 || jobs > 1024) {
    error = cat("-j needs a number of jobs from 1 to 1024, not '", value, "'");
    return option_match::bad;
  }
  cmd.jobs = static_cast<unsigned>(jobs);
  return option_match::yes;
}

// kelrun's own options; kelvm's follow them.
option_match take_own_option(int argc, char** argv, int& i, command& cmd, std::string& error) {
  std::string_view arg = argv[i], value;
  if (arg == "--proc" || arg == "--basic") {
    ++i;
    return choose_compiler(arg, cmd, error);
  }
  if (arg == "--json") {
    ++i;
    cmd.json = true;
    return option_match::yes;
  }
  option_match m = take_option_value(argc, argv, i, "--test", "a CASES file", value, error);
  if (m == option_match::yes) cmd.cases = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--junit", "a file", value, error);
  if (m == option_match::yes) cmd.junit = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "-j", "a number", value, error);
  return m == option_match::yes ? take_jobs(value, cmd, error) : m;
}

// What goes with --test, and what does not.
int check_test_command(const command& cmd) {
  const command_syntax syntax{"kelrun", test_usage, help, {}};
  if (cmd.options.trace) return usage_error(syntax, "--trace does not go with --test");
  if (cmd.json && !cmd.junit.empty()) return usage_error(syntax, "--json and --junit exclude each other");
  if (cmd.operands.empty()) return usage_error(syntax, "no source named");
  for (const std::string& source : cmd.operands)
    if (source == "-") return usage_error(syntax, "--test reads its sources from files, not from standard input");
  return -1;
}

// Returns -1 to go on, else the exit status.
int parse_command(int argc, char** argv, command& cmd) {
  command_syntax syntax{
      "kelrun", usage, help,
      [&](int argc, char** argv, int& i, std::string& error) { return take_own_option(argc, argv, i, cmd, error); },
      true};
  if (int status = parse_command_line(argc, argv, syntax, cmd.options, cmd.operands); status >= 0) return status;
  if (cmd.cases) return check_test_command(cmd);
  for (auto [given, option] :
       {std::pair{cmd.json, "--json"}, {!cmd.junit.empty(), "--junit"}, {cmd.jobs.has_value(), "-j"}})
    if (given) return usage_error(syntax, cat(option, " goes with --test"));
  if (cmd.operands.empty()) return usage_error(syntax, "no source named");
  cmd.source = cmd.operands[0];
  for (std::size_t i = 1; i < cmd.operands.size(); ++i) {
    std::string_view setting = cmd.operands[i];
    if (setting.find('=') == std::string_view::npos)
      return usage_error(syntax, cat("'", setting, "' is not NAME=VALUE"));
    cmd.settings.emplace_back(setting);
  }
  return -1;
}

int run_test_command(const command& cmd) {
  test_command test;
  test.cases = *cmd.cases;
  test.setup = {cmd.chosen, cmd.name, cmd.basic, cmd.options.limits};
  // --max-steps cannot set the largest count: that is the default, none.
  if (cmd.options.limits.max_steps != UINT64_MAX) test.max_steps = cmd.options.limits.max_steps;
  test.jobs = cmd.jobs.value_or(processors());
  test.json = cmd.json;
  test.junit = cmd.junit;
  test.sources = cmd.operands;
  return run_tests(test);
}

int not_run(const command& cmd, const std::string& why, int status) {
  std::fprintf(stderr, "kelrun: %s: not run: %s\n", cmd.source.c_str(), why.c_str());
  return status;
}

// The compile, checked; -1 when it went through without a message.
int compile(const command& cmd, const std::string& path, compile_outcome& outcome) {
  outcome = compile_in_child(*cmd.chosen, cmd.name, path);
  if (!outcome.failure.empty()) return not_run(cmd, cat(cmd.name, " could not be started: ", outcome.failure), 2);
  if (outcome.signal != 0) return not_run(cmd, cat(cmd.name, " was ended by signal ", outcome.signal), 2);
  if (outcome.status == 0 && !outcome.diagnostics) return -1;
  // kelrun's own lines start on a line of their own, even after a message
  // the compiler did not end.
  if (!outcome.ends_in_newline) std::fputc('\n', stderr);
  if (std::string hint = hint_for(outcome.messages, path, cmd.basic); !hint.empty())
    std::fprintf(stderr, "kelrun: hint: %s\n", hint.c_str());
  // Status 2 of a compiler is a failed read or write: not the source's fault.
  if (outcome.status != 0)
    return not_run(cmd, cat(cmd.name, " ended with status ", outcome.status), outcome.status == 2 ? 2 : not_runnable);
  return not_run(cmd, cat(cmd.name, " reported errors"), not_runnable);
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
  const char* heading =
      status == 1 ? "partial results, stopped by a runtime error:\n" : "partial results, stopped by the step limit:\n";
  return write_results(names, values, heading) == 0 ? status : 2;
}

}  // namespace

int main(int argc, char** argv) {
  command cmd;
  if (int status = parse_command(argc, argv, cmd); status >= 0) return status;
  if (cmd.cases) return run_test_command(cmd);
  source_file source(cmd.source);
  cmd.source = source.shown();
  if (!source.problem().empty()) {
    std::fprintf(stderr, "kelrun: %s: %s\n", cmd.source.c_str(), source.problem().c_str());
    return 2;
  }
  compile_outcome compiled;
  if (int status = compile(cmd, source.path(), compiled); status >= 0) return status;

  std::vector<std::string> names = cmd.basic ? basic_variable_names(source.path()) : header_names(source.path());
  std::vector<std::int64_t> values(cmd.basic ? 0 : names.size(), 0);
  if (std::string problem = apply_settings(cmd.settings, names, cmd.basic, values); !problem.empty()) {
    std::fprintf(stderr, "kelrun: %s\n", problem.c_str());
    return 2;
  }

  load_result loaded = load_program(compiled.program, {cmd.options.trace});
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return not_run(cmd, cat(cmd.name, "'s output cannot run: line ", e.line, ": ", e.message), not_runnable);
  }
  std::unique_ptr<machine> m = start_machine(*loaded.loaded, cmd.options.limits, values);
  int status = run_and_report(*m, cmd.options, [&](std::uint32_t line) {
    return cat("kelrun: ", cmd.source, ": line ", line, " of the compiled program: ");
  });
  std::vector<std::int64_t> main_block = m->main_block_variables();
  std::span<const std::int64_t> shown = cmd.basic ? std::span<const std::int64_t>(main_block) : m->root_variables();
  if (status != 0) return write_partial_results(names, shown, status);
  return write_results(names, shown);
}
