/*
 * Runs one compile in a forked child and collects its output through two pipes, one for the
 * program text and one for the diagnostics. compile_in_child() forks, run_child() compiles and
 * exits, and drain() reads until both pipes end; only then is the child waited for, since a child
 * blocked on a full pipe would never exit.
 */
#include "grading/child_compile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "assembly/output.h"
#include "grading/child_ending.h"
#include "runner/write_all.h"

namespace {

[[noreturn]] void run_child(const compiler& chosen, const std::string& source, int out_fd, int err_fd, pid_t parent) {
  end_with_parent(parent);
  alarm(compile_time_limit);
  dup2(err_fd, 2);
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);  // a compiler never needs its standard input here
  output_to_descriptor(out_fd);
  std::string path = source;
  std::string program = chosen.name;
  char* argv[] = {program.data(), path.data(), nullptr};
  // _exit leaves out the exit handlers and stdio buffers that the fork copied from the parent.
  _exit(run_compiler(chosen, 2, argv));
}

compile_outcome failed(const char* why) {
  compile_outcome outcome;
  outcome.failure = why;
  return outcome;
}

// Reads both pipes until both end: the program text is kept, the
// diagnostics are kept and written on at once.
void drain(int out_fd, int err_fd, diagnostics_to passed_on, compile_outcome& outcome) {
  char buffer[1 << 16];
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      // A closed pipe has fd -1, which poll skips and the outer loop counts as ended.
      if (p.fd < 0 || p.revents == 0) continue;
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(p.fd);
        p.fd = -1;
      } else if (&p == &fds[0]) {
        outcome.program.append(buffer, static_cast<std::size_t>(n));
      } else {
        auto size = static_cast<std::size_t>(n);
        outcome.diagnostics = true;
        outcome.ends_in_newline = buffer[size - 1] == '\n';
        // With 65000 bytes kept and 1000 read, 536 more fit and messages_cut is set. Reading goes
        // on after that, so the child does not block.
        std::size_t kept = std::min(size, kept_messages - outcome.messages.size());
        outcome.messages.append(buffer, kept);
        outcome.messages_cut = outcome.messages_cut || kept < size;
        if (passed_on == diagnostics_to::standard_error) write_all(2, buffer, size);
      }
    }
  }
}

}  // namespace

compile_outcome compile_in_child(const compiler& chosen, const std::string& source, diagnostics_to passed_on) {
  compile_outcome outcome;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return failed(std::strerror(errno));
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]), close(out[1]);
    return failed(std::strerror(errno));
  }
  pid_t parent = getpid();
  pid_t child = fork();
  if (child == 0) run_child(chosen, source, out[1], err[1], parent);
  // The parent must drop its write ends, or the pipes would never report their end to drain().
  close(out[1]);
  close(err[1]);
  if (child < 0) {
    close(out[0]), close(err[0]);
    return failed(std::strerror(errno));
  }
  drain(out[0], err[0], passed_on, outcome);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.timed_out = outcome.signal == SIGALRM;
  // A child ended by a signal also gets status 0, so look at signal before taking 0 as success.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  return outcome;
}
