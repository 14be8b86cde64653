// kelvm: runs a program written by the compilers.
//
//   kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...]
//
// PROGRAM is an assembly file, or - for standard input. The VALUEs set the
// root frame's (header) variables in order; the others start at 0. After a
// halt, the root variables are written to standard output, one decimal per
// line: every one given a VALUE and every one the code can address. More
// VALUEs than the code addresses draw a warning (kelvm knows no names:
// kelrun writes the header's variables by name).
//
// Exit status: 0 halted; 1 runtime error; 2 usage error, unreadable or
// malformed program; 3 step limit. Every failure writes one line to
// standard error, "kelvm: FILE:LINE: what" (LINE where one applies), and
// nothing to standard output. The trace format is in kelvm/trace.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

const command_syntax syntax = {"kelvm",
                               "usage: kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...]",
                               "usage: kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...]\n"
                               "Runs a stack-machine program as the kel compilers write it (PROGRAM, or -\n"
                               "for standard input). The VALUEs set the header variables in order; after a\n"
                               "halt their values are written one per line.\n"
                               "\n" KELVM_RUN_OPTIONS_HELP
                               "\n"
                               "Exit status: 0 halted, 1 runtime error, 2 usage error or bad program, 3 step limit.\n",
                               {}};

int fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "kelvm: %s: %s\n", where.c_str(), what.c_str());
  return 2;
}

struct command {
  run_options options;
  std::string path;
  std::vector<std::int64_t> values;
};

// Returns -1 to go on, else the exit status.
int parse_command(int argc, char** argv, command& cmd) {
  std::vector<std::string> operands;
  if (int status = parse_command_line(argc, argv, syntax, cmd.options, operands); status >= 0) return status;
  if (operands.empty()) return usage_error(syntax, "no program named");
  cmd.path = operands[0];
  for (std::size_t i = 1; i < operands.size(); ++i) {
    std::int64_t value;
    if (!parse_value(operands[i], value)) return usage_error(syntax, not_a_value(cat("VALUE '", operands[i], "'")));
    cmd.values.push_back(value);
  }
  return -1;
}

// kelvm knows the header only by the variables the code addresses: more
// VALUEs than those set nothing the program reads, which is most likely a
// mistake, but they are written back as before.
void warn_of_surplus_values(std::uint64_t given, std::uint64_t used) {
  if (given <= used) return;
  std::fprintf(stderr, "kelvm: warning: the program uses %llu header variable%s, not %llu: the surplus %s\n",
               static_cast<unsigned long long>(used), used == 1 ? "" : "s", static_cast<unsigned long long>(given),
               given - used == 1 ? "VALUE is written back unchanged" : "VALUEs are written back unchanged");
}

}  // namespace

int main(int argc, char** argv) {
  command cmd;
  if (int status = parse_command(argc, argv, cmd); status >= 0) return status;
  bool from_stdin = cmd.path == "-";
  std::string shown = from_stdin ? "<stdin>" : cmd.path;
  int fd = from_stdin ? 0 : open(cmd.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(shown, std::strerror(errno));
  load_result loaded = load_program_from_descriptor(fd, {cmd.options.trace});
  if (!from_stdin) close(fd);
  if (!loaded.loaded) {
    const load_error& e = loaded.error;
    return fail(e.line ? cat(shown, ":", e.line) : shown, e.message);
  }
  warn_of_surplus_values(cmd.values.size(), loaded.loaded->root_variables_used());
  std::unique_ptr<machine> m = start_machine(*loaded.loaded, cmd.options.limits, cmd.values);
  int status =
      run_and_report(*m, cmd.options, [&](std::uint32_t line) { return cat("kelvm: ", shown, ":", line, ": "); });
  if (status != 0) return status;
  std::string out;
  for (std::int64_t v : m->root_variables()) out += cat(v, "\n");
  return write_standard_output("kelvm", out);
}
