#include "kelcheck/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kelcheck/read_only_mounts.h"

const char clean_path[] = "/usr/local/bin:/usr/bin:/bin";

namespace {

using clock_type = std::chrono::steady_clock;

// The user's processes now, counted once: RLIMIT_NPROC counts them all, so
// the limit is set that many above.
rlim_t processes_now() {
  static const rlim_t count = [] {
    rlim_t n = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return rlim_t(1024);
    uid_t me = getuid();
    while (dirent* entry = readdir(proc)) {
      struct stat st;
      if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9' && fstatat(dirfd(proc), entry->d_name, &st, 0) == 0 &&
          st.st_uid == me)
        ++n;
    }
    closedir(proc);
    return n;
  }();
  return count;
}

// Everything the child needs, made before fork: after it, in a process of
// many threads, only async-signal-safe calls may be made.
struct child_plan {
  std::vector<std::string> words, environment;
  std::vector<char*> argv, envp;
  std::string folder, input, uid_map, gid_map;
  std::vector<std::pair<int, rlim_t>> limits;
  bool own_network = false;
  bool as_nobody = false;
};

void write_file(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  close(fd);
}

// The command's own namespaces: a user namespace (which an unprivileged
// process may make) mapping this user to itself, and in it a network one
// that has only a loopback device, down, and a mount namespace in which
// every file system is read-only but the run's folder.
// Returns whether it has them.
bool enter_namespaces(const child_plan& plan) {
  if (!plan.own_network) return false;
  bool own_mounts = unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) == 0;
  if (!own_mounts && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  write_file("/proc/self/setgroups", "deny");
  write_file("/proc/self/uid_map", plan.uid_map);
  write_file("/proc/self/gid_map", plan.gid_map);
  if (own_mounts) make_mounts_read_only_but(plan.folder.c_str());
  return true;
}

// In a user namespace of its own the processes are counted afresh, so the
// limit on new processes is the 64 alone.
constexpr rlim_t processes_in_namespace = 64;

[[noreturn]] void start_child(const child_plan& plan, int out_fd, int err_fd, int report_fd) {
  setsid();
  int error = 0;
  if (plan.as_nobody && (setgroups(0, nullptr) != 0 || setgid(nobody_group) != 0 || setuid(nobody_user) != 0))
    error = errno;
  // Changing user made the process undumpable, which would keep it from
  // writing its own namespace's maps.
  if (plan.as_nobody) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
  bool own_namespace = error == 0 && enter_namespaces(plan);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGXFSZ, SIGCHLD}) signal(s, SIG_DFL);
  int report = report_fd;  // 3 once the descriptors are in place
  int in_fd = open(plan.input.empty() ? "/dev/null" : plan.input.c_str(), O_RDONLY);
  if (in_fd < 0 || chdir(plan.folder.c_str()) != 0) error = errno;
  if (error == 0 && (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || dup2(report_fd, 3) < 0))
    error = errno;
  if (error == 0) {
    report = 3;
    fcntl(3, F_SETFD, FD_CLOEXEC);
    syscall(SYS_close_range, 4u, ~0u, 0u);
    for (auto [resource, value] : plan.limits) {
      if (resource == RLIMIT_NPROC && own_namespace) value = processes_in_namespace;
      rlimit limit{value, value};
      if (setrlimit(resource, &limit) != 0) error = errno;
    }
  }
  if (error == 0) {
    execve(plan.argv[0], plan.argv.data(), plan.envp.data());
    error = errno;
  }
  ssize_t written = write(report, &error, sizeof error);
  (void)written;
  _exit(127);
}

child_plan make_plan(const std::vector<std::string>& argv, const std::string& folder, const std::string& input,
                     const sandbox_limits& limits) {
  child_plan plan;
  plan.words = argv;
  plan.environment = {std::string("PATH=") + clean_path, "HOME=" + folder, "TMPDIR=" + folder, "LC_ALL=C"};
#ifdef KELCHECK_SANITIZED
  // A sanitized build runs sanitized programs (the driver's helper, the
  // compilers in the tests); the leak check's stop of all threads does not
  // survive the sandbox's limits under load, and other tests check leaks.
  plan.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  for (std::string& w : plan.words) plan.argv.push_back(w.data());
  plan.argv.push_back(nullptr);
  for (std::string& e : plan.environment) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);
  // The mount table names the folder by its real path.
  char real[PATH_MAX];
  plan.folder = realpath(folder.c_str(), real) != nullptr ? real : folder;
  plan.input = input;
  uid_t user = limits.as_nobody ? nobody_user : getuid();
  gid_t group = limits.as_nobody ? nobody_group : getgid();
  plan.uid_map = std::to_string(user) + " " + std::to_string(user) + " 1\n";
  plan.gid_map = std::to_string(group) + " " + std::to_string(group) + " 1\n";
  plan.own_network = limits.own_network;
  plan.as_nobody = limits.as_nobody;
  rlim_t cpu = limits.timeout_seconds + 1;
  plan.limits = {{RLIMIT_CPU, cpu},
                 {RLIMIT_AS, limits.memory},
                 {RLIMIT_FSIZE, limits.file_size},
                 {RLIMIT_NOFILE, limits.open_files},
                 {RLIMIT_NPROC, limits.processes != 0 ? limits.processes : processes_now() + 64},
                 {RLIMIT_CORE, 0}};
  return plan;
}

// Reads the command's two pipes and waits for its end, within the limits.
class watch {
 public:
  watch(pid_t child, int out_fd, int err_fd, const sandbox_limits& limits, sandbox_run& run)
      : child_(child), limits_(limits), run_(run) {
    fds_[0] = out_fd, fds_[1] = err_fd;
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    deadline_ = clock_type::now() + std::chrono::seconds(limits.timeout_seconds);
  }
  ~watch() {
    for (int fd : fds_)
      if (fd >= 0) close(fd);
    if (pidfd_ >= 0) close(pidfd_);
  }

  void until_done() {
    for (;;) {
      if (!ended_) notice_end();
      auto now = clock_type::now();
      if (ended_ && ((fds_[0] < 0 && fds_[1] < 0) || now >= grace_)) break;
      if (!ended_ && now >= deadline_) {
        run_.timed_out = true;
        kill_group();
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOWAIT);
        end_now();
        continue;
      }
      read_some(now);
    }
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) run_.signal = WTERMSIG(status);
    if (WIFEXITED(status)) run_.status = WEXITSTATUS(status);
  }

 private:
  void kill_group() { kill(-child_, SIGKILL); }

  void notice_end() {
    siginfo_t info{};
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child_)
      end_now();
  }

  // The command ended: what it left in its group goes with it, and what
  // left the group has a moment to close the pipes.
  void end_now() {
    ended_ = true;
    kill_group();
    grace_ = clock_type::now() + std::chrono::milliseconds(200);
  }

  void read_some(clock_type::time_point now) {
    pollfd p[3];
    nfds_t n = 0;
    for (int fd : fds_)
      if (fd >= 0) p[n++] = {fd, POLLIN, 0};
    if (!ended_ && pidfd_ >= 0) p[n++] = {pidfd_, POLLIN, 0};
    auto until = ended_ ? grace_ : deadline_;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    if (pidfd_ < 0 && !ended_ && wait > 10) wait = 10;  // no pidfd: look for the end every 10 ms
    if (poll(p, n, static_cast<int>(wait)) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      if (p[i].revents == 0 || p[i].fd == pidfd_) continue;
      int which = p[i].fd == fds_[0] ? 0 : 1;
      take(which);
    }
  }

  void take(int which) {
    char buffer[65536];
    ssize_t got = read(fds_[which], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return;
    if (got <= 0) {
      close(fds_[which]);
      fds_[which] = -1;
      return;
    }
    std::string& sink = which == 0 ? run_.out : run_.err;
    std::size_t room = limits_.output_cap - sink.size();
    sink.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) > room && !run_.output_limit) {
      run_.output_limit = true;
      kill_group();
    }
  }

  pid_t child_;
  const sandbox_limits& limits_;
  sandbox_run& run_;
  int fds_[2];
  int pidfd_ = -1;
  bool ended_ = false;
  clock_type::time_point deadline_, grace_;
};

// The process groups of the runs going on, for end_running_groups: a slot
// each, set and cleared without a lock, since a signal handler reads them.
namespace running_groups {

std::array<std::atomic<pid_t>, 1024> slots{};

void add(pid_t group) {
  for (auto& slot : slots) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void remove(pid_t group) {
  for (auto& slot : slots) {
    pid_t was = group;
    if (slot.compare_exchange_strong(was, 0)) return;
  }
}

}  // namespace running_groups

}  // namespace

namespace {
std::atomic<bool> stopping{false};
}  // namespace

void stop_starting_runs() { stopping = true; }

void end_running_groups() {
  for (auto& slot : running_groups::slots)
    if (pid_t group = slot.load(); group > 0) kill(-group, SIGKILL);
}

sandbox_run run_sandboxed(const std::vector<std::string>& argv, const std::string& folder,
                          const std::string& input_path, const sandbox_limits& limits) {
  sandbox_run run;
  child_plan plan = make_plan(argv, folder, input_path, limits);
  int out[2], err[2], report[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run.start_error = errno, run;
  if (pipe2(err, O_CLOEXEC) != 0) {
    run.start_error = errno;
    close(out[0]), close(out[1]);
    return run;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    run.start_error = errno;
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return run;
  }
  pid_t child = stopping ? -1 : fork();
  if (child < 0 && stopping) errno = EINTR;
  if (child == 0) start_child(plan, out[1], err[1], report[1]);
  for (int fd : {out[1], err[1], report[1]}) close(fd);
  if (child < 0) {
    run.start_error = errno;
    for (int fd : {out[0], err[0], report[0]}) close(fd);
    return run;
  }
  running_groups::add(child);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == sizeof error) run.start_error = error;
  watch(child, out[0], err[0], limits, run).until_done();
  running_groups::remove(child);
  return run;
}

bool network_namespace_available() {
  pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
  if (child < 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
