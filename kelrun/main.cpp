// kelrun: compiles a source and runs it in one step, or tests sources
// against a file of cases.
//
//   kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N]
//          [--map FILE] [--listing] [--no-warn] SOURCE [NAME=VALUE ...]
//   kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB]
//          [-j JOBS] [--json | --junit FILE] SOURCE...
//   kelrun [--proc | --basic] --explain[=names] SOURCE | --automaton[=dot]   (kelrun/explain_command.h)
//
// SOURCE is compiled exactly as kelc (default), kelc-proc (--proc) or
// kelc-basic (--basic) would, linked in here through describe/, which
// also tells where each instruction and name came from in the source;
// the diagnostics reach standard error unchanged. If the compile fails or
// reports anything, nothing runs: a hint may follow the compiler's
// messages, then a last line "kelrun: SOURCE: not run: why". SOURCE - is
// standard input. The options come first and end at the first operand or
// at "--": what follows SOURCE is NAME=VALUE, and with --test every
// argument after the first source is a source, so that a file named
// "--junit=x.kel" is graded, not taken for an option. An option's value
// follows it as the next argument or after '=' ("-j" also joined, -j4).
// --map FILE writes the description as JSON (man/kelrun.1, MAP FORMAT),
// replacing the file whole (kelrun/replace_file.h); --listing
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

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "describe/description_json.h"
#include "describe/program_view.h"
#include "grading/grade.h"
#include "grading/worker_pool.h"
#include "kelrun/exit_status.h"
#include "kelrun/explain_command.h"
#include "kelrun/grouping_warnings.h"
#include "kelrun/hints.h"
#include "kelrun/listing.h"
#include "kelrun/passed_on_diagnostics.h"
#include "kelrun/printable.h"
#include "kelrun/replace_file.h"
#include "kelrun/settings.h"
#include "kelrun/shown_names.h"
#include "kelrun/source_file.h"
#include "kelrun/source_run.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

const char usage[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] "
    "SOURCE [NAME=VALUE ...]";
const char test_usage[] =
    "usage: kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB] [-j JOBS] "
    "[--json | --junit FILE] SOURCE...";

const char help[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] "
    "SOURCE [NAME=VALUE ...]\n"
    "       kelrun --test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB] [-j JOBS]\n"
    "              [--json | --junit FILE] SOURCE...\n"
    "       kelrun [--proc | --basic] --explain[=names] SOURCE | --automaton[=dot]\n"
    "Compiles a kel source as kelc does (kelc-proc with --proc, kelc-basic with\n"
    "--basic) and runs it. NAME=VALUE sets a header variable; after a halt each\n"
    "header variable is written as 'name = value' (for --basic: the main block's\n"
    "variables). SOURCE - is standard input. Options come before SOURCE; an\n"
    "option's value may follow it as the next argument or after '='.\n"
    "\n"
    "  --proc           compile as kelc-proc\n"
    "  --basic          compile as kelc-basic\n"
    "  --map=FILE       write the description of the compiled program to FILE (JSON)\n"
    "  --listing        write the compiled program with its source lines; run nothing\n"
    "  --no-warn        no warnings about operators that group other than arithmetic\n"
    "  --explain[=names] instead of a run: the compile step by step (the name tables)\n"
    "  --automaton[=dot] instead of a run: the automaton of the compiler's grammar\n" KELVM_RUN_OPTIONS_HELP
    "\n"
    "With --test, each SOURCE is compiled once and run on every case of the file\n"
    "CASES ('a=1 b=2 -> g=1', '-> runtime error', '-> runtime error MULT overflows',\n"
    "'-> step limit'; see kelrun(1)). Every argument after the first SOURCE is a\n"
    "source:\n"
    "\n"
    "  --test CASES     a line for each source and each failed case, then a summary\n"
    "  -j JOBS          sources tested at once (default: the number of processors)\n"
    "  --json           one JSON object for each source instead\n"
    "  --junit FILE     a JUnit XML report in FILE as well\n"
    "  --max-steps N    the step limit of a case (default 1000000)\n"
    "  --max-memory MIB the memory of one source's test, compile and runs (default 256)\n"
    "\n"
    "Exit status: 0 halted, 1 runtime error, 2 usage error or a source that cannot be\n"
    "read, 3 step limit, 4 not run: the compiler reported errors or the program\n"
    "cannot run. With --test: 0 every case passed, 1 a case failed, 2 usage error\n"
    "or a bad CASES file.\n";

struct command {
  const compiler* chosen = &kelc_compiler;
  const char* name = "kelc";
  bool basic = false;
  bool listing = false;
  bool warn = true;  // the grouping warnings (kelrun/grouping_warnings.h)
  std::string map;   // where --map writes the description; empty: nowhere
  run_options options;
  std::string source;
  std::vector<std::string> settings;
  // --test and the options that go with it
  std::optional<std::string> cases;
  std::optional<unsigned> jobs;
  std::optional<std::uint64_t> max_memory;  // MiB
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

option_match take_max_memory(std::string_view value, command& cmd, std::string& error) {
  std::uint64_t mib = 0;
  if (!parse_count("--max-memory", value, mib, error) || mib < min_test_memory_mib || mib > max_test_memory_mib) {
    error = cat("--max-memory needs a number of MiB from ", min_test_memory_mib, " to ", max_test_memory_mib, ", not '",
                value, "'");
    return option_match::bad;
  }
  cmd.max_memory = mib;
  return option_match::yes;
}

// -j takes its value as "-j N", "-jN" or "-j=N", like the long options'
// "--opt=V".
std::string_view jobs_value(std::string_view value) { return value.starts_with('=') ? value.substr(1) : value; }

// The options of kelrun that take no value; no when `arg` is none of them.
option_match take_flag(std::string_view arg, command& cmd, std::string& error) {
  if (arg == "--proc" || arg == "--basic") return choose_compiler(arg, cmd, error);
  if (arg == "--listing") {
    cmd.listing = true;
    return option_match::yes;
  }
  if (arg == "--no-warn") {
    cmd.warn = false;
    return option_match::yes;
  }
  if (arg == "--json") {
    cmd.json = true;
    return option_match::yes;
  }
  return option_match::no;
}

// kelrun's own options; kelvm's follow them. A value is taken as
// "--opt V" or "--opt=V".
option_match take_own_option(int argc, char** argv, int& i, command& cmd, std::string& error) {
  std::string_view value;
  if (option_match m = take_flag(argv[i], cmd, error); m != option_match::no) {
    ++i;
    return m;
  }
  option_match m = take_option_value(argc, argv, i, "--map", "a file", value, error);
  if (m == option_match::yes && value.empty()) {
    error = "--map needs a file";
    return option_match::bad;
  }
  if (m == option_match::yes) cmd.map = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--test", "a CASES file", value, error);
  if (m == option_match::yes) cmd.cases = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--junit", "a file", value, error);
  if (m == option_match::yes) cmd.junit = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--max-memory", "a number of MiB", value, error);
  if (m != option_match::no) return m == option_match::yes ? take_max_memory(value, cmd, error) : m;
  m = take_option_value(argc, argv, i, "-j", "a number", value, error);
  return m == option_match::yes ? take_jobs(jobs_value(value), cmd, error) : m;
}

// Whether the command line asks for --test, so that its errors show the
// usage of --test. Only the options are looked at: they end at the first
// operand or at "--".
bool asks_for_test(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--" || arg == "-" || !arg.starts_with('-')) return false;
    if (arg == "--test" || arg.starts_with("--test=")) return true;
  }
  return false;
}

// The files a report is written to must not be one of the files read:
// a source named "--junit=alice.kel" must not overwrite alice.kel.
int check_report_files(const command& cmd, const command_syntax& syntax) {
  std::vector<std::string> read = cmd.operands;
  if (cmd.cases) read.push_back(*cmd.cases);
  for (auto [report, option] : {std::pair{&cmd.junit, "--junit"}, {&cmd.map, "--map"}}) {
    if (report->empty()) continue;
    for (const std::string& file : read)
      if (same_file(*report, file))
        return usage_error(
            syntax, cat(option, " ", printable(*report), " would overwrite ", printable(file), ", which kelrun reads"));
  }
  return -1;
}

// What goes with --test, and what does not.
int check_test_command(const command& cmd, const command_syntax& syntax) {
  if (cmd.options.trace) return usage_error(syntax, "--trace does not go with --test");
  if (cmd.listing) return usage_error(syntax, "--listing does not go with --test");
  if (!cmd.map.empty()) return usage_error(syntax, "--map does not go with --test");
  if (cmd.json && !cmd.junit.empty()) return usage_error(syntax, "--json and --junit exclude each other");
  if (cmd.operands.empty()) return usage_error(syntax, "no source named");
  for (const std::string& source : cmd.operands)
    if (source == "-") return usage_error(syntax, "--test reads its sources from files, not from standard input");
  return check_report_files(cmd, syntax);
}

// Returns -1 to go on, else the exit status. The options end at the
// first operand: after SOURCE come NAME=VALUE settings, and with --test
// every argument after the first source is a source, whatever its name.
int parse_command(int argc, char** argv, command& cmd) {
  command_syntax syntax{
      "kelrun", asks_for_test(argc, argv) ? test_usage : usage, help,
      [&](int argc, char** argv, int& i, std::string& error) { return take_own_option(argc, argv, i, cmd, error); }};
  if (int status = parse_command_line(argc, argv, syntax, cmd.options, cmd.operands); status >= 0) return status;
  if (cmd.cases) return check_test_command(cmd, syntax);
  for (auto [given, option] : {std::pair{cmd.json, "--json"},
                               {!cmd.junit.empty(), "--junit"},
                               {cmd.jobs.has_value(), "-j"},
                               {cmd.max_memory.has_value(), "--max-memory"}})
    if (given) return usage_error(syntax, cat(option, " goes with --test"));
  if (cmd.operands.empty()) return usage_error(syntax, "no source named");
  cmd.source = cmd.operands[0];
  if (cmd.listing && cmd.operands.size() > 1)
    return usage_error(syntax, "--listing runs nothing: it takes no NAME=VALUE");
  for (std::size_t i = 1; i < cmd.operands.size(); ++i) {
    std::string_view setting = cmd.operands[i];
    if (setting.starts_with('-') && setting.find('=') == std::string_view::npos)
      return usage_error(syntax, cat("'", setting, "' is not NAME=VALUE: options come before SOURCE"));
    if (setting.find('=') == std::string_view::npos)
      return usage_error(syntax, cat("'", setting, "' is not NAME=VALUE"));
    cmd.settings.emplace_back(setting);
  }
  return check_report_files(cmd, syntax);
}

int run_test_command(const command& cmd) {
  test_command test;
  test.cases = *cmd.cases;
  test.setup = {cmd.chosen, cmd.name, cmd.basic, cmd.options.limits, cmd.max_memory.value_or(default_test_memory_mib)};
  // --max-steps cannot set the largest count: that is the default, none.
  if (cmd.options.limits.max_steps != UINT64_MAX) test.max_steps = cmd.options.limits.max_steps;
  test.jobs = cmd.jobs.value_or(processors());
  test.max_memory_mib = cmd.max_memory.value_or(default_test_memory_mib);
  test.json = cmd.json;
  test.junit = cmd.junit;
  test.sources = cmd.operands;
  return run_tests(test);
}

int not_run(const command& cmd, const std::string& why, int status) {
  std::fprintf(stderr, "kelrun: %s: not run: %s\n", cmd.source.c_str(), why.c_str());
  return status;
}

bool write_text(std::FILE* to, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

// --map FILE, replaced whole or left as it was; -1 to go on, else the
// exit status.
int write_map(const command& cmd, const described_program& compiled, std::string_view source) {
  auto write = [&](const piece_writer& out) { return write_description_json(compiled, cmd.name, source, out); };
  if (replace_file(cmd.map, write)) return -1;
  std::fprintf(stderr, "kelrun: %s: %s\n", cmd.map.c_str(), std::strerror(errno));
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
  if (std::string hint = hint_for(passed.signs(), source, cmd.basic); !hint.empty())
    std::fprintf(stderr, "kelrun: hint: %s\n", hint.c_str());
  // Status 2 of a compiler is a failed read or write: not the source's fault.
  if (compiled.status != 0)
    return not_run(cmd, cat(cmd.name, " ended with status ", compiled.status),
                   compiled.status == 2 ? exit_status::trouble : exit_status::not_run);
  return not_run(cmd, cat(cmd.name, " reported errors"), exit_status::not_run);
}

// --listing: the compiled program with its source lines, whatever the
// compile reported; the status is the compile's.
int write_listing(const described_program& compiled, std::string_view source) {
  write_text(stderr, compiled.diagnostics);
  source_lines lines(source);
  if (!write_text(stdout, listing(compiled.text, compiled.description, lines))) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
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
  const char* heading = status == exit_status::runtime_error ? "partial results, stopped by a runtime error:\n"
                                                             : "partial results, stopped by the step limit:\n";
  return write_results(names, values, heading) == 0 ? status : exit_status::trouble;
}

// The source being run, named by the message of a failed allocation.
std::string running = "";

int run_command(int argc, char** argv) {
  if (int status = explain_command(argc, argv); status >= 0) return status;
  command cmd;
  if (int status = parse_command(argc, argv, cmd); status >= 0) return status;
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
  passed_on_diagnostics passed;
  if (!kept) listen_to_compile(&passed);
  described_program compiled = describe(*cmd.chosen, source, kept ? diagnostics_kept::all : diagnostics_kept::none);
  listen_to_compile(nullptr);
  if (!cmd.map.empty())
    if (int status = write_map(cmd, compiled, source); status >= 0) return status;
  if (cmd.listing) return write_listing(compiled, source);
  if (int status = check_compile(cmd, source, compiled, passed); status >= 0) return status;

  if (cmd.warn) warn_of_grouping(cmd.source, compiled.description, source);
  std::vector<std::string> names = shown_names(compiled.description, source, cmd.basic);
  std::vector<std::int64_t> values(cmd.basic ? 0 : names.size(), 0);
  if (std::string problem = apply_settings(cmd.settings, names, cmd.basic, values); !problem.empty()) {
    std::fprintf(stderr, "kelrun: %s\n", problem.c_str());
    return exit_status::trouble;
  }

  load_result loaded = load_program(compiled.text, {cmd.options.trace});
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return not_run(cmd, cat(cmd.name, "'s output cannot run: line ", e.line, ": ", e.message), exit_status::not_run);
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
    std::string at = running.empty() ? "" : running + ": ";
    std::fprintf(stderr, "kelrun: %s%s\n", at.c_str(), std::strerror(ENOMEM));
    return exit_status::trouble;
  }
}
