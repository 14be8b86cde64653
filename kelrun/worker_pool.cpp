/*
 * Runs numbered pieces of work in forked children and hands the answers back in index order. The
 * loop in run_in_children fills free slots through start, waits in poll on the children's pipes,
 * lets read_some gather text until a pipe ends, and files the finished answer under its index. An
 * answer that is early waits in that table until the lower indexes have been reported.
 */
#include "kelrun/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "kelrun/write_all.h"

namespace {

struct child {
  std::size_t index;
  pid_t pid;
  int fd;  // the read end of its answer
  child_answer answer;
};

// Starts work(i) in a child. The child leaves by _exit: the parent's
// buffered output and exit handlers are not its own.
std::optional<child> start(std::size_t i, const std::function<std::string(std::size_t)>& work) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  // Flushed before the fork: otherwise the child starts with a copy of the unwritten output and
  // could write it a second time.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text = work(i);
    _exit(write_all(fds[1], text.data(), text.size()) ? 0 : 1);
  }
  // The parent's copy must go, or read would never see the end of the answer; closed here, it is
  // not inherited by later children either.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return std::nullopt;
  }
  return child{i, pid, fds[0], {}};
}

// Reads what is there; true when the child's answer has ended.
bool read_some(child& c) {
  char buffer[1 << 16];
  ssize_t n = read(c.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n > 0) {
    c.answer.text.append(buffer, static_cast<std::size_t>(n));
    return false;
  }
  close(c.fd);
  int status = 0;
  while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) c.answer.signal = WTERMSIG(status);
  if (WIFEXITED(status)) c.answer.status = WEXITSTATUS(status);
  return true;
}

}  // namespace

void run_in_children(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, const child_answer&)>& done) {
  std::vector<std::optional<child_answer>> answers(count);
  std::vector<child> running;
  std::size_t next = 0, reported = 0;
  while (reported < count) {
    while (next < count && running.size() < std::max(jobs, 1u)) {
      std::optional<child> c = start(next, work);
      if (!c) {
        // No process to spare: the work is done here, in turn.
        answers[next] = child_answer{work(next), 0, 0};
      } else {
        running.push_back(std::move(*c));
      }
      ++next;
    }
    std::vector<pollfd> fds;
    for (const child& c : running) fds.push_back({c.fd, POLLIN, 0});
    // With no child running, poll would wait forever on an empty list, so it is skipped.
    if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    // Backwards, so that erasing entry k moves only entries already handled and fds[k] still
    // belongs to running[k].
    for (std::size_t k = running.size(); k-- > 0;) {
      if (fds[k].revents == 0 || !read_some(running[k])) continue;
      answers[running[k].index] = std::move(running[k].answer);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // If 2 finishes first it is held; once 0 is in, done(0) runs, and once 1 is in, done(1) and
    // done(2).
    for (; reported < count && answers[reported]; ++reported) done(reported, *answers[reported]);
  }
}

unsigned processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}
