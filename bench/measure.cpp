// kelc-measure: runs a program and reports its wall time and peak memory.
//
//   kelc-measure [-n RUNS] [-o FILE] PROGRAM [ARGS...]
//
// Runs PROGRAM RUNS times (default 1) one after the other, each with its
// standard output sent to FILE (default /dev/null) and its standard error
// passed through. Prints one line: the total wall seconds, the largest
// peak resident set of any run in KiB, the exit status (0, or the first
// failing run's status, or 128 + signal; the runs stop there), and the
// total CPU seconds (user and system) of the runs.
//
// Timing here rather than with a shell loop keeps the shell's own fork and
// exec cost out of the figures for many short runs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
  long runs = 1;
  std::string output = "/dev/null";
  char** command = nullptr;
};

struct Outcome {
  int status = 0;
  long peak_kib = 0;
  double cpu_seconds = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

[[noreturn]] void usage() {
  std::fputs("usage: kelc-measure [-n RUNS] [-o FILE] PROGRAM [ARGS...]\n", stderr);
  std::exit(1);
}

Options parse_options(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (std::strcmp(argv[i], "-n") == 0) {
      options.runs = std::strtol(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "-o") == 0) {
      options.output = argv[i + 1];
    } else {
      usage();
    }
  }
  if (i >= argc || options.runs < 1) usage();
  options.command = argv + i;
  return options;
}

// In the child: stdout to the output file, then the program itself.
[[noreturn]] void exec_child(const Options& options) {
  int fd = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
  close(fd);
  execvp(options.command[0], options.command);
  _exit(127);
}

Outcome run_once(const Options& options) {
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("kelc-measure: fork");
    std::exit(1);
  }
  if (pid == 0) exec_child(options);
  int wait_status = 0;
  rusage usage{};
  if (wait4(pid, &wait_status, 0, &usage) < 0) {
    std::perror("kelc-measure: wait4");
    std::exit(1);
  }
  Outcome outcome;
  outcome.peak_kib = usage.ru_maxrss;  // KiB on Linux
  outcome.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) outcome.status = 128 + WTERMSIG(wait_status);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  Outcome total;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < options.runs && total.status == 0; ++i) {
    const Outcome one = run_once(options);
    total.status = one.status;
    total.peak_kib = std::max(total.peak_kib, one.peak_kib);
    total.cpu_seconds += one.cpu_seconds;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld %d %.6f\n", elapsed.count(), total.peak_kib, total.status, total.cpu_seconds);
  return 0;
}
