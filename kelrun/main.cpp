// kelrun: compiles a source and runs it in one step.
//
//   kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N]
//          [--map=FILE] [--listing] SOURCE [NAME=VALUE ...]
//
// SOURCE is compiled exactly as kelc (default), kelc-proc (--proc) or
// kelc-basic (--basic) would, linked in here through describe/, which
// also tells where each instruction and name came from in the source;
// the diagnostics reach standard error unchanged. If the compile fails or
// reports anything, nothing runs: the status is the compiler's (1 when that
// is 0), after a last line "kelrun: SOURCE: not run: why". --map=FILE
// writes the description as JSON (man/kelrun.1, MAP FORMAT); --listing
// writes the compiled program with the source lines it came from and runs
// nothing (kelrun/listing.h).
//
// NAME=VALUE sets a header variable (names as the compilers match them,
// values decimal with an optional '-', 64-bit). After a halt it writes
// "name = value" for each header variable in header order; for --basic
// programs (no header) the main block's variables, in declaration order,
// as they were when the main block returned.
//
// Statuses and limits as kelvm: 0 halted, 1 runtime error, 2 usage error,
// unreadable source or a compiled program that cannot run, 3 step limit. A
// runtime error or the step limit is reported at the source token it
// happened on, with the active calls and frames, and the trace names the
// source place of each step (kelrun/stop_report.h, kelrun/source_run.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "describe/description_json.h"
#include "kelrun/listing.h"
#include "kelrun/program_view.h"
#include "kelrun/source_run.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/text.h"

namespace {

const char usage[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] SOURCE "
    "[NAME=VALUE ...]";

const char help[] =
    "usage: kelrun [--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] SOURCE "
    "[NAME=VALUE ...]\n"
    "Compiles a kel source as kelc does (kelc-proc with --proc, kelc-basic with\n"
    "--basic) and runs it. NAME=VALUE sets a header variable; after a halt each\n"
    "header variable is written as 'name = value' (for --basic: the main block's\n"
    "variables).\n"
    "\n"
    "  --proc           compile as kelc-proc\n"
    "  --basic          compile as kelc-basic\n"
    "  --map=FILE       write the description of the compiled program to FILE (JSON)\n"
    "  --listing        write the compiled program with its source lines; run nothing\n" KELVM_RUN_OPTIONS_HELP
    "\n"
    "Exit status: 0 halted, 1 runtime error or the compile failed, 2 usage error or\n"
    "a program that cannot run, 3 step limit; a failed compile keeps its own status.\n";

struct command {
  const compiler* chosen = &kelc_compiler;
  const char* name = "kelc";
  bool basic = false;
  bool listing = false;
  std::string map;  // where --map writes the description; empty: nowhere
  run_options options;
  std::string source;
  std::vector<std::string> settings;
};

// --listing and --map=FILE; -1 for another option.
int source_option(std::string_view arg, command& cmd, std::string& error) {
  if (arg == "--listing") {
    cmd.listing = true;
    return static_cast<int>(option_match::yes);
  }
  if (arg.substr(0, 5) != "--map") return -1;
  if (arg.size() < 7 || arg[5] != '=') {
    error = "--map needs a file: --map=FILE";
    return static_cast<int>(option_match::bad);
  }
  cmd.map = arg.substr(6);
  return static_cast<int>(option_match::yes);
}

// Returns -1 to go on, else the exit status.
int parse_command(int argc, char** argv, command& cmd) {
  bool chose = false;
  command_syntax syntax{"kelrun", usage, help, [&](std::string_view arg, std::string& error) {
                          if (int taken = source_option(arg, cmd, error); taken >= 0)
                            return static_cast<option_match>(taken);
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
  if (cmd.listing && i < argc) return usage_error(syntax, "--listing runs nothing: it takes no NAME=VALUE");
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
      problem = cat("'", text, "' for ", name, " is not a decimal integer in the 64-bit range");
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

// The whole source; false with errno set when it cannot be read.
bool read_source(const std::string& path, std::string& text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1 << 16];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  int error = errno;
  close(fd);
  errno = error;
  return got == 0;
}

bool write_text(std::FILE* to, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

// --map=FILE; -1 to go on, else the exit status.
int write_map(const command& cmd, const described_program& compiled, std::string_view source) {
  std::FILE* file = std::fopen(cmd.map.c_str(), "w");
  bool written = file != nullptr && write_text(file, description_json(compiled, cmd.name, source));
  int error = errno;
  if (file != nullptr && std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return -1;
  std::fprintf(stderr, "kelrun: %s: %s\n", cmd.map.c_str(), std::strerror(error));
  return 2;
}

// The compile, checked, its diagnostics passed on; -1 when it went
// through without a message.
int check_compile(const command& cmd, const described_program& compiled) {
  write_text(stderr, compiled.diagnostics);
  if (compiled.status != 0) return not_run(cmd, cat(cmd.name, " ended with status ", compiled.status), compiled.status);
  if (!compiled.diagnostics.empty()) return not_run(cmd, cat(cmd.name, " reported errors"), 1);
  return -1;
}

// The names of the variables kelrun sets and shows: the header's, or for
// kelc-basic programs (no header) the main block's.
std::vector<std::string> shown_names(const program_description& description, std::string_view source, bool basic) {
  const std::vector<list_index>& ids = basic ? description.blocks[0].variables : description.header;
  std::vector<std::string> names;
  for (list_index id : ids) names.emplace_back(description.declarations[id].name.text(source));
  return names;
}

// --listing: the compiled program with its source lines, whatever the
// compile reported; the status is the compile's.
int write_listing(const described_program& compiled, std::string_view source) {
  write_text(stderr, compiled.diagnostics);
  source_lines lines(source);
  if (!write_text(stdout, listing(compiled.text, compiled.description, lines))) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
    return 2;
  }
  if (compiled.status != 0) return compiled.status;
  return compiled.diagnostics.empty() ? 0 : 1;
}

int write_results(const std::vector<std::string>& names, std::span<const std::int64_t> values) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) out += cat(names[i], " = ", values[i], "\n");
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  command cmd;
  if (int status = parse_command(argc, argv, cmd); status >= 0) return status;
  // kelrun reads the source itself (the compilers would read standard
  // input when it cannot be opened).
  std::string source;
  if (!read_source(cmd.source, source)) {
    std::fprintf(stderr, "kelrun: %s: %s\n", cmd.source.c_str(), std::strerror(errno));
    return 2;
  }
  described_program compiled = describe(*cmd.chosen, source);
  if (!cmd.map.empty())
    if (int status = write_map(cmd, compiled, source); status >= 0) return status;
  if (cmd.listing) return write_listing(compiled, source);
  if (int status = check_compile(cmd, compiled); status >= 0) return status;

  std::vector<std::string> names = shown_names(compiled.description, source, cmd.basic);
  std::vector<std::int64_t> values(cmd.basic ? 0 : names.size(), 0);
  std::vector<bool> set(values.size(), false);
  if (int status = apply_settings(cmd, names, values, set); status >= 0) return status;

  load_result loaded = load_program(compiled.text, {cmd.options.trace});
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return not_run(cmd, cat(cmd.name, "'s output cannot run: line ", e.line, ": ", e.message), 2);
  }
  const program& code = *loaded.loaded;
  machine m(code, cmd.options.limits, std::max<std::uint64_t>(values.size(), code.root_variables_used()));
  for (std::size_t i = 0; i < values.size(); ++i) m.set_root_variable(i, values[i]);
  static char trace_buffer[1 << 16];
  if (cmd.options.trace) std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  program_view view(cmd.source, source, compiled.description, code);
  int status = run_in_source_terms(m, cmd.options, view);
  if (status != 0) return status;
  if (cmd.basic) return write_results(names, m.main_block_variables());
  return write_results(names, m.root_variables());
}
