// kelrun: compiles a source and runs it in one step.
//
//   kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]
//
// SOURCE is compiled exactly as kelc (default), kelc-proc (--proc) or
// kelc-basic (--basic) would, linked in here and run in a child process;
// their diagnostics reach standard error unchanged. If the compile fails or
// reports anything, nothing runs: the status is the compiler's (1 when that
// is 0), after a last line "kelrun: SOURCE: not run: why".
//
// NAME=VALUE sets a header variable (names as the compilers match them,
// values decimal with an optional '-', 64-bit). After a halt it writes
// "name = value" for each header variable in header order; for --basic
// programs (no header) the main block's variables, in declaration order,
// as they were when the main block returned.
//
// Statuses and limits as kelvm: 0 halted, 1 runtime error, 2 usage error,
// unreadable source or a compiled program that cannot run, 3 step limit. A
// runtime error names the line of the compiled program, as the trace does:
// "kelrun: SOURCE: line N of the compiled program: what".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/compilers.h"
#include "kelrun/child_compile.h"
#include "kelrun/header_names.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

const char usage[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]";

const char help[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] SOURCE [NAME=VALUE ...]\n"
    "Compiles a kel source as kelc does (kelc-proc with --proc, kelc-basic with\n"
    "--basic) and runs it. NAME=VALUE sets a header variable; after a halt each\n"
    "header variable is written as 'name = value' (for --basic: the main block's\n"
    "variables).\n"
    "\n"
    "  --proc           compile as kelc-proc\n"
    "  --basic          compile as kelc-basic\n" KELVM_RUN_OPTIONS_HELP
    "\n"
    "Exit status: 0 halted, 1 runtime error or the compile failed, 2 usage error or\n"
    "a program that cannot run, 3 step limit; a failed compile keeps its own status.\n";

struct command {
  const compiler* chosen = &kelc_compiler;
  const char* name = "kelc";
  bool basic = false;
  run_options options;
  std::string source;
  std::vector<std::string> settings;
};

// Returns -1 to go on, else the exit status.
int parse_command(int argc, char** argv, command& cmd) {
  bool chose = false;
  command_syntax syntax{"kelrun", usage, help, [&](std::string_view arg, std::string& error) {
                          if (arg != "--proc" && arg != "--basic") return option_match::no;
                          if (chose) {
                            error = "--proc and --basic exclude each other";
                            return option_match::bad;
                          }
                          chose = true;
                          cmd.basic = arg == "--basic";
                          cmd.chosen = cmd.basic ? &kelc_basic_compiler : &kelc_proc_compiler;
                          cmd.name = cmd.basic ? "kelc-basic" : "kelc-proc";
                          return option_match::yes;
                        }};
  int i;
  if (int status = parse_options(argc, argv, syntax, cmd.options, i); status >= 0) return status;
  if (i >= argc) return usage_error(syntax, "no source named");
  cmd.source = argv[i++];
  for (; i < argc; ++i) {
    std::string_view setting = argv[i];
    if (setting.find('=') == std::string_view::npos)
      return usage_error(syntax, cat("'", setting, "' is not NAME=VALUE"));
    cmd.settings.emplace_back(setting);
  }
  return -1;
}

std::string listed(const std::vector<std::string>& names, bool basic) {
  if (names.empty() || basic) return basic ? " (a --basic program has no header)" : " (the header has no names)";
  std::string list = " (the header has ";
  for (std::size_t i = 0; i < names.size(); ++i) list += cat(i ? ", " : "", names[i]);
  return list + ")";
}

// The root variables' values from NAME=VALUE; -1 to go on, else the status.
int apply_settings(const command& cmd, const std::vector<std::string>& names, std::vector<std::int64_t>& values,
                   std::vector<bool>& set) {
  for (const std::string& setting : cmd.settings) {
    std::size_t eq = setting.find('=');
    std::string name = setting.substr(0, eq), text = setting.substr(eq + 1);
    std::size_t i = 0;
    while (i < names.size() && (cmd.basic || names[i] != name)) ++i;
    std::string problem;
    std::int64_t value = 0;
    if (i == names.size() || cmd.basic) {
      problem = cat("no header variable '", name, "'");
    } else if (!parse_value(text, value)) {
      problem = not_a_value(cat("'", text, "' for ", name));
    } else if (set[i]) {
      problem = cat(name, " is set twice");
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "kelrun: %s%s\n", problem.c_str(), listed(names, cmd.basic).c_str());
      return 2;
    }
    values[i] = value;
    set[i] = true;
  }
  return -1;
}

int not_run(const command& cmd, const std::string& why, int status) {
  std::fprintf(stderr, "kelrun: %s: not run: %s\n", cmd.source.c_str(), why.c_str());
  return status;
}

// The compile, checked; -1 when it went through without a message.
int compile(const command& cmd, compile_outcome& outcome) {
  outcome = compile_in_child(*cmd.chosen, cmd.name, cmd.source);
  if (!outcome.failure.empty()) return not_run(cmd, cat(cmd.name, " could not be started: ", outcome.failure), 2);
  if (outcome.signal != 0) return not_run(cmd, cat(cmd.name, " was ended by signal ", outcome.signal), 2);
  if (outcome.status != 0) return not_run(cmd, cat(cmd.name, " ended with status ", outcome.status), outcome.status);
  if (outcome.diagnostics) return not_run(cmd, cat(cmd.name, " reported errors"), 1);
  return -1;
}

int write_results(const std::vector<std::string>& names, std::span<const std::int64_t> values) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) out += cat(names[i], " = ", values[i], "\n");
  return write_standard_output("kelrun", out);
}

}  // namespace

int main(int argc, char** argv) {
  command cmd;
  if (int status = parse_command(argc, argv, cmd); status >= 0) return status;
  // The compilers read standard input when the source cannot be opened;
  // kelrun says so instead.
  int probe = open(cmd.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    std::fprintf(stderr, "kelrun: %s: %s\n", cmd.source.c_str(), std::strerror(errno));
    return 2;
  }
  close(probe);
  compile_outcome compiled;
  if (int status = compile(cmd, compiled); status >= 0) return status;

  std::vector<std::string> names = cmd.basic ? basic_variable_names(cmd.source) : header_names(cmd.source);
  std::vector<std::int64_t> values(cmd.basic ? 0 : names.size(), 0);
  std::vector<bool> set(values.size(), false);
  if (int status = apply_settings(cmd, names, values, set); status >= 0) return status;

  load_result loaded = load_program(compiled.program, {cmd.options.trace});
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return not_run(cmd, cat(cmd.name, "'s output cannot run: line ", e.line, ": ", e.message), 2);
  }
  std::unique_ptr<machine> m = start_machine(*loaded.loaded, cmd.options.limits, values);
  int status = run_and_report(*m, cmd.options, [&](std::uint32_t line) {
    return cat("kelrun: ", cmd.source, ": line ", line, " of the compiled program: ");
  });
  if (status != 0) return status;
  if (cmd.basic) return write_results(names, m->main_block_variables());
  return write_results(names, m->root_variables());
}
