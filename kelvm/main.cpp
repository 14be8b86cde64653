// kelvm: runs a program written by the compilers.
//
//   kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...]
//
// PROGRAM is an assembly file, or - for standard input. The VALUEs set the
// root frame's (header) variables in order; the others start at 0. After a
// halt, the root variables are written to standard output, one decimal per
// line: every one given a VALUE and every one the code can address.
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
  int i;
  if (int status = parse_options(argc, argv, syntax, cmd.options, i); status >= 0) return status;
  if (i >= argc) return usage_error(syntax, "no program named");
  cmd.path = argv[i++];
  for (; i < argc; ++i) {
    std::int64_t value;
    if (!parse_value(argv[i], value)) return usage_error(syntax, not_a_value(cat("VALUE '", argv[i], "'")));
    cmd.values.push_back(value);
  }
  return -1;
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
  std::unique_ptr<machine> m = start_machine(*loaded.loaded, cmd.options.limits, cmd.values);
  int status =
      run_and_report(*m, cmd.options, [&](std::uint32_t line) { return cat("kelvm: ", shown, ":", line, ": "); });
  if (status != 0) return status;
  std::string out;
  for (std::int64_t v : m->root_variables()) out += cat(v, "\n");
  return write_standard_output("kelvm", out);
}
