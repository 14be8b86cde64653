/*
 * Starts a program in a child process with the input, output, limits and alarm its caller asks
 * for, and returns what it wrote and how it ended. Descriptors are made before the fork; the child
 * wires them up and executes the program, while the parent closes its copies of the child's ends,
 * pumps until both outputs end and only then waits. Waiting first could hang, as a child blocked
 * on a full pipe does not exit. Failed setup throws in the parent, but shows as status 125, 126 or
 * 127 when it happens in the child.
 */
#include "tests/e2e/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/file_bytes.h"

std::string program_dir() {
  const char* dir = std::getenv("KELC_BIN_DIR");
  return dir != nullptr ? dir : KELC_DEFAULT_BIN_DIR;
}

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Child side: wires the descriptors and runs the program.
[[noreturn]] void exec_child(const run_request& r, int in_fd, int out_fd, int err_fd,
                             const std::vector<resource_limit>& limits, unsigned alarm_seconds) {
  if (r.stdin_closed) {
    close(0);
  } else {
    dup2(in_fd, 0);
  }
  if (r.out == stdout_mode::closed) {
    close(1);
  } else {
    dup2(out_fd, 1);
  }
  dup2(err_fd, 2);
  std::string path = program_dir() + "/" + r.program;
  if (r.dir && chdir(r.dir->c_str()) != 0) _exit(126);
  // The words are complete before their addresses are taken, since a growing vector could move the
  // strings. Only argv[0] can be replaced; the file executed is still `path`.
  std::vector<std::string> words{r.argv0.value_or(path)};
  words.insert(words.end(), r.args.begin(), r.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  signal(SIGPIPE, SIG_DFL);  // the test runner ignores it; the program must not
  for (const resource_limit& l : limits) {
    // SIGXFSZ would kill the program by default. An ignored signal stays ignored across execv, so
    // the write fails with EFBIG instead.
    if (l.resource == RLIMIT_FSIZE) signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(l.value), static_cast<rlim_t>(l.value)};
    if (setrlimit(l.resource, &limit) != 0) _exit(125);
  }
  if (alarm_seconds != 0) alarm(alarm_seconds);  // kept across execv
  execv(path.c_str(), argv.data());
  _exit(127);
}

// Feeds the input and drains both outputs together, so that no pipe fills.
void pump(const std::string& input, int in_fd, int out_fd, int err_fd, run_result& result) {
  size_t fed = 0;
  // With nothing to feed, closing the pipe at once lets the program see the end of its input.
  if (in_fd >= 0 && input.empty()) close(in_fd), in_fd = -1;
  char buffer[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    std::vector<pollfd> fds;
    if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    check(poll(fds.data(), fds.size(), -1) >= 0, "poll");
    for (pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in_fd) {
        ssize_t n = write(in_fd, input.data() + fed, std::min<size_t>(input.size() - fed, 65536));
        if (n > 0) fed += static_cast<size_t>(n);
        // A failed write means no more can be fed, for example because the program has exited; its
        // outputs are still drained.
        if (n <= 0 || fed == input.size()) close(in_fd), in_fd = -1;
        continue;
      }
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      std::string& sink = p.fd == out_fd ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<size_t>(n));
      } else {
        close(p.fd);
        (p.fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
}

}  // namespace

run_result run_program(const run_request& r) { return run_program(r, {}, 0); }

run_result run_program(const run_request& r, const std::vector<resource_limit>& limits, unsigned alarm_seconds) {
  signal(SIGPIPE, SIG_IGN);  // a program may exit before reading all its input
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2];
  bool feed = r.input.has_value() && !r.stdin_closed;
  // Without O_CLOEXEC the program would inherit the writing end of its own input and could wait
  // for an end that never comes.
  if (feed) check(pipe2(in, O_CLOEXEC) == 0, "pipe");
  int null_in = feed ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (r.out == stdout_mode::pipe) check(pipe2(out, O_CLOEXEC) == 0, "pipe");
  int full = r.out == stdout_mode::full ? open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
  check(pipe2(err, O_CLOEXEC) == 0, "pipe");
  pid_t child = fork();
  check(child >= 0, "fork");
  if (child == 0)
    exec_child(r, feed ? in[0] : null_in, r.out == stdout_mode::pipe ? out[1] : full, err[1], limits, alarm_seconds);
  // The outputs end only when every writing end is closed, so the parent's copies must go before
  // pump starts.
  for (int fd : {in[0], out[1], err[1], null_in, full})
    if (fd >= 0) close(fd);
  run_result result;
  pump(r.input.value_or(""), feed ? in[1] : -1, out[0], err[0], result);
  int status = 0;
  check(waitpid(child, &status, 0) == child, "waitpid");
  // A program ended by SIGALRM, signal 14, gives 142.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

temp_file::temp_file(const std::string& bytes) {
  char name[] = "/tmp/kelc-test-XXXXXX";
  int fd = mkstemp(name);
  check(fd >= 0, "mkstemp");
  // write may take only part of the bytes, so the loop goes on from the first byte not yet
  // written.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    check(n > 0, "write");
    done += static_cast<size_t>(n);
  }
  close(fd);
  path_ = name;
}

temp_file::~temp_file() { unlink(path_.c_str()); }

std::string fixture(const std::string& name) { return file_bytes(std::string(KELC_FIXTURE_DIR) + "/" + name); }
