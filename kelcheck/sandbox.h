// Runs an untrusted command: a student's compiler. Each run has its own
// working folder, a clean environment, standard input from a file or the
// null device, limits on CPU time, memory, file size, open files and new
// processes, its output capped, and is killed with its whole process group
// at the time limit or when its output passes the cap; in a network
// namespace of its own where the kernel allows one. A child that keeps the
// pipes open after the command ends is killed with the group, and one that
// left the group is waited for only briefly: nothing it does can keep
// kelcheck waiting past the time limit.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// A candidate's address space: 2 GiB. A build with the address sanitizer
// (whose candidates in the tests are sanitized too, and so is the driver's
// helper) sets none: the sanitizer reserves terabytes of address space at
// start, and bounds its allocations itself.
#ifdef KELCHECK_SANITIZED
constexpr rlim_t default_memory = RLIM_INFINITY;
#else
constexpr rlim_t default_memory = rlim_t(2) << 30;
#endif

struct sandbox_limits {
  unsigned timeout_seconds = 10;
  std::size_t output_cap = 16u << 20;  // bytes per stream
  rlim_t memory = default_memory;      // address space
  rlim_t file_size = rlim_t(64) << 20;
  rlim_t open_files = 64;
  rlim_t processes = 0;      // 0: the processes of this user now, and 64 more
  bool own_network = false;  // try a network namespace of its own
  // Started by root, a candidate runs as nobody: root is exempt from the
  // limit on processes, and a student's program has no need of root.
  bool as_nobody = false;
};

// The user and group a candidate of a root kelcheck runs as.
constexpr uid_t nobody_user = 65534;
constexpr gid_t nobody_group = 65534;

struct sandbox_run {
  std::string out, err;
  int status = 0;  // its exit status, if it exited
  int signal = 0;  // the signal that ended it; 0: it exited
  bool timed_out = false;
  bool output_limit = false;
  int start_error = 0;  // errno of a command that could not be started; 0: it started
};

// Runs argv (argv[0] an absolute path, or a name found on the clean PATH)
// in `folder`, standard input from `input_path` (empty: the null device).
sandbox_run run_sandboxed(const std::vector<std::string>& argv, const std::string& folder,
                          const std::string& input_path, const sandbox_limits& limits);

// Kills the process groups of the runs going on, for kelcheck ended by a
// signal; after stop_starting_runs, no run starts (it could not start).
void end_running_groups();
void stop_starting_runs();

// Whether this kernel lets a command have a network namespace of its own.
bool network_namespace_available();

// The PATH every command sees.
extern const char clean_path[];
