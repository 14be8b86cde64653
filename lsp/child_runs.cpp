/*
 * Runs child programs in the background, each on a thread of its own and filed under a key. The
 * thread forks, learns over a pipe whether the exec succeeded, then collects the output until the
 * child exits or a limit or a cancel stops it, and hands the outcome to the callback. The map of
 * runs is shared under mutex_, but threads are joined only after a run has been moved out of the
 * map and the lock released, so a slow child does not block other users of the map.
 */
#include "lsp/child_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a predefined macro, Clang through __has_feature, so both are
// asked.
#define KEL_LSP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_LSP_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The longest one pass of watch sleeps, and so about how late a cancel, a deadline or an exit is
// noticed while the child writes nothing.
constexpr int poll_milliseconds = 50;

// A program built with the address sanitizer reserves terabytes of address
// space at its start: a limit on it would stop such a kelrun (built as
// this server is) from starting at all.
constexpr bool memory_can_be_limited() {
#ifdef KEL_LSP_ADDRESS_SANITIZER
  return false;
#else
  return true;
#endif
}

// Directories usually pass the X_OK test too, hence the test for a regular file.
bool executable(const std::string& path) {
  struct stat found;
  return ::stat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Owns one file descriptor and closes it once. -1 means none, a value poll skips, so watch can go
// on polling a pipe that has been reset.
struct descriptor {
  int fd = -1;
  descriptor() = default;
  explicit descriptor(int f) : fd(f) {}
  ~descriptor() { reset(); }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Both ends are close-on-exec from their creation. A child forked at the same time by another
// run's thread thus drops them at its exec, and cannot hold a write end open and delay the end of
// file here.
struct channel {
  descriptor read, write;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read.fd = ends[0];
    write.fd = ends[1];
    return true;
  }
};

// In the child, after fork: only calls that are safe there (the parent
// has other threads, whose locks the child may hold).
[[noreturn]] void become(const std::vector<char*>& argv, const char* directory, int input, int out, int err, int report,
                         rlim_t memory) {
  ::setpgid(0, 0);
  // Comes before execv, so a relative argv[0] that contains a '/' is looked up from this
  // directory. A failure is sent to the parent as its errno.
  if (::chdir(directory) != 0) {
    int failure = errno;
    ssize_t ignored = ::write(report, &failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
  }
  // The copies made by dup2 are not close-on-exec, so these three stay open in the new program
  // while the originals close.
  if (::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
  if (memory != 0) {
    rlimit limit{memory, memory};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // Blocked and ignored signals both survive an exec, so the program would otherwise inherit this
  // server's settings.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execv(argv[0], argv.data());
  // Reached only when execv failed. On success the report pipe closes by itself and the parent
  // reads its end instead of an errno.
  int failure = errno;
  ssize_t ignored = ::write(report, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

// Reads what is there from `from` into `into`, at most `room` bytes in all;
// false at its end (or an error).
bool take(descriptor& from, std::string& into, std::size_t room, bool& overflowed) {
  char buffer[16384];
  ssize_t got = ::read(from.fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) {
    from.reset();
    return false;
  }
  std::size_t size = static_cast<std::size_t>(got);
  // Keeps what fits and flags the rest: with room for 10 bytes and 8 held, 5 more add 2 and set
  // overflowed, while 2 more fill it exactly and do not.
  if (into.size() + size > room) {
    into.append(buffer, room - into.size());
    overflowed = true;
    return true;
  }
  into.append(buffer, size);
  return true;
}

// A negative pid addresses the process group that become set up, so processes the child started
// and left in that group end with it.
void end_group(pid_t child) {
  ::kill(-child, SIGKILL);
  ::kill(child, SIGKILL);
}

// Reads the child's output until it exits, is cancelled, runs out of time
// or writes too much; then ends its group and reaps it.
void watch(pid_t child, descriptor& out, descriptor& err, const run_limits& limits, const std::atomic<bool>& cancel,
           run_outcome& outcome) {
  auto deadline = std::chrono::steady_clock::now() + limits.time;
  int status = 0;
  bool exited = false;
  for (;;) {
    // After the child is reaped, later calls fail instead of returning its pid, so exited stays
    // true.
    if (::waitpid(child, &status, WNOHANG) == child) exited = true;
    // With both pipes closed and the child still running, poll has nothing to watch and serves as
    // the pause between checks.
    pollfd ready[2] = {{out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
    // Once the child has exited, only what already lies in the pipes is read, without waiting for
    // more.
    int timeout = exited ? 0 : poll_milliseconds;
    int count = ::poll(ready, 2, timeout);
    if (count < 0 && errno != EINTR) break;
    bool read_any = false;
    for (int i = 0; i < 2 && count > 0; ++i) {
      // Any event leads to a read, not POLLIN alone: a hang-up is how take gets to see the end and
      // close the pipe.
      if (ready[i].fd < 0 || ready[i].revents == 0) continue;
      take(i == 0 ? out : err, i == 0 ? outcome.out : outcome.err, limits.output_bytes, outcome.too_much_output);
      read_any = true;
    }
    if (outcome.too_much_output) break;
    if (exited && !read_any) break;  // what it wrote is read (a child of its own may hold the pipes)
    if (out.fd < 0 && err.fd < 0 && exited) break;
    if (cancel) {
      outcome.cancelled = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      break;
    }
  }
  end_group(child);
  // The wait may block here, as the child has just been sent SIGKILL.
  if (!exited) {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  bool ours = outcome.cancelled || outcome.timed_out || outcome.too_much_output;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  // The SIGKILL sent above is not reported as the child's own signal when a cancel or a limit
  // ended it; a signal that ended it before that is.
  if (WIFSIGNALED(status) && !(ours && !exited)) outcome.signal = WTERMSIG(status);
}

void run_one(std::vector<std::string> argv, const std::string& directory, const run_limits& limits,
             const std::atomic<bool>& cancel, run_outcome& outcome) {
  // Built before the fork, because allocating memory in the child could wait forever on a lock
  // another thread held. The pointers refer to the strings in argv, which stay alive in this
  // frame.
  std::vector<char*> pointers;
  for (std::string& each : argv) pointers.push_back(each.data());
  pointers.push_back(nullptr);
  channel out, err, report;
  descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (input.fd < 0 || !out.open() || !err.open() || !report.open()) {
    outcome.why_not_started = std::strerror(errno);
    return;
  }
  rlim_t memory = memory_can_be_limited() ? static_cast<rlim_t>(limits.memory_bytes) : 0;
  pid_t child = ::fork();
  if (child < 0) {
    outcome.why_not_started = std::strerror(errno);
    return;
  }
  if (child == 0) become(pointers, directory.c_str(), input.fd, out.write.fd, err.write.fd, report.write.fd, memory);
  // The parent's copies of the write ends must go first: while they are open, the read of report
  // below and those in watch would never meet an end of file.
  out.write.reset();
  err.write.reset();
  report.write.reset();
  int failure = 0;
  ssize_t got;
  // Blocks until the child has either sent an errno or closed the pipe by its exec, which reads as
  // 0 bytes.
  while ((got = ::read(report.read.fd, &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof failure)) {
    // watch does not run for a child that never started, so it is reaped here.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    outcome.why_not_started = std::strerror(failure);
    return;
  }
  outcome.started = true;
  watch(child, out.read, err.read, limits, cancel, outcome);
}

}  // namespace

std::string program_path(const std::string& name) {
  if (name.empty()) return "";
  // As in a shell, a name with a '/' is a path already and is not searched for; it is returned
  // unchecked.
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // An empty entry stands for the current directory: "/a::/b" tries "/a", "." and "/b" in turn.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (executable(candidate)) return candidate;
  }
  return "";
}

// Returns only when the run's thread is over, its callback included. The callback must therefore
// not cancel its own key, as the thread would be joining itself.
void child_runs::cancel(const std::string& key) {
  std::unique_ptr<run> earlier;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = runs_.find(key);
    if (found == runs_.end()) return;
    earlier = std::move(found->second);
    runs_.erase(found);
  }
  earlier->cancel = true;
  earlier->thread.join();
}

void child_runs::start(const std::string& key, std::vector<std::string> argv, std::string directory, run_limits limits,
                       finished done) {
  // An earlier run under this key has delivered its outcome before the new one begins.
  cancel(key);
  join_ended();
  auto next = std::make_unique<run>();
  // The thread keeps this plain pointer; it stays valid while the unique_ptr moves into the map
  // and out again, and whoever takes it out joins the thread before destroying the run.
  run* started = next.get();
  started->thread = std::thread(
      [started, argv = std::move(argv), directory = std::move(directory), limits, done = std::move(done)]() mutable {
        run_outcome outcome;
        // An empty name is what program_path returns when its search finds nothing.
        if (argv.empty() || argv[0].empty())
          outcome.why_not_started = "not found";
        else
          run_one(std::move(argv), directory, limits, started->cancel, outcome);
        // A cancel that arrives after the child ended still marks the outcome as cancelled.
        if (started->cancel) outcome.cancelled = true;
        done(outcome);
        // Set last, so that joining a run marked as ended waits for no more than the thread's
        // return.
        started->ended = true;
      });
  std::lock_guard<std::mutex> lock(mutex_);
  runs_[key] = std::move(next);
}

// The threads of runs that ended are joined, so that they do not pile up.
void child_runs::join_ended() {
  std::vector<std::unique_ptr<run>> ended;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = runs_.begin(); at != runs_.end();) {
      if (at->second->ended) {
        ended.push_back(std::move(at->second));
        at = runs_.erase(at);
      } else {
        ++at;
      }
    }
  }
  for (auto& each : ended) each->thread.join();
}

// A run whose callback is still at work counts as running.
std::size_t child_runs::running() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t count = 0;
  for (const auto& [key, each] : runs_) count += each->ended ? 0 : 1;
  return count;
}

// Gives the runs up to `most` to end by themselves, then cancels and joins what is left.
void child_runs::wait(std::chrono::milliseconds most) {
  auto deadline = std::chrono::steady_clock::now() + most;
  while (running() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  cancel_all();
}

void child_runs::cancel_all() {
  std::map<std::string, std::unique_ptr<run>> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    all.swap(runs_);
  }
  // Every flag is set before the first join, so the children are stopped side by side and the wait
  // is about that of the slowest, not the sum.
  for (auto& [key, each] : all) each->cancel = true;
  for (auto& [key, each] : all) each->thread.join();
}
