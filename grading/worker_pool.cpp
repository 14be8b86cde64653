#include "grading/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "grading/child_ending.h"
#include "grading/memory_limit.h"
#include "runner/write_all.h"

namespace {

struct child {
  std::size_t index;
  pid_t pid;
  int fd;  // the read end of its answer
  child_answer answer;
};

// In the child: every descriptor but the standard ones and the answer's
// is closed, so that a child started among a thousand others does not run
// out of descriptors for its compile.
int keep_only_answer(int answer_fd) {
  if (answer_fd != 3 && dup2(answer_fd, 3) < 0) return answer_fd;
  close_range(4, ~0U, 0);
  return 3;
}

// Starts work(i) in a child. The child leaves by _exit: the parent's
// buffered output and exit handlers are not its own.
std::optional<child> start(std::size_t i, const child_work& plan, const std::function<bool(std::size_t, int)>& work,
                           int& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return std::nullopt;
  }
  std::fflush(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    end_with_parent(parent);
    close(fds[0]);
    int answer = keep_only_answer(fds[1]);
    if (plan.memory_limit != 0) limit_memory(plan.memory_limit);
    _exit(work(i, answer) ? 0 : 1);
  }
  error = errno;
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

void run_in_children(const child_work& plan, const std::function<bool(std::size_t, int)>& work,
                     const std::function<void(std::size_t, child_answer&)>& done) {
  std::vector<std::optional<child_answer>> answers(plan.count);
  std::vector<child> running;
  std::size_t next = 0, reported = 0;
  while (reported < plan.count) {
    while (next < plan.count && running.size() < std::max(plan.jobs, 1u)) {
      int error = 0;
      std::optional<child> c = start(next, plan, work, error);
      if (!c && !running.empty()) break;  // try again when one has ended
      if (!c) answers[next] = child_answer{"", 0, 0, std::strerror(error)};
      if (c) running.push_back(std::move(*c));
      ++next;
    }
    std::vector<pollfd> fds;
    for (const child& c : running) fds.push_back({c.fd, POLLIN, 0});
    if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t k = running.size(); k-- > 0;) {
      if (fds[k].revents == 0 || !read_some(running[k])) continue;
      answers[running[k].index] = std::move(running[k].answer);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (; reported < plan.count && answers[reported]; ++reported) {
      done(reported, *answers[reported]);
      answers[reported].reset();  // an answer is read once: its memory goes
    }
  }
}

unsigned processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

unsigned jobs_within_descriptor_limit(unsigned jobs) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
  // The descriptors open now, and a few for a pipe being made and the
  // reports.
  unsigned open_now = 0;
  for (rlim_t fd = 0; fd < limit.rlim_cur && fd < 4096; ++fd) open_now += fcntl(static_cast<int>(fd), F_GETFD) != -1;
  std::uint64_t reserved = open_now + 8;
  if (limit.rlim_cur <= reserved) return 1;
  return static_cast<unsigned>(std::min<std::uint64_t>(jobs, limit.rlim_cur - reserved));
}
