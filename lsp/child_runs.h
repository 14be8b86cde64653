// Programs run beside the server, each in a thread of its own that waits
// for it, so that the server goes on answering while they run. A run is
// bounded: it is ended after its time, once it writes more than its share
// of output, and its memory is limited; a new run under the same key ends
// the one before; the destructor ends them all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct run_limits {
  std::chrono::milliseconds time{10000};
  std::size_t output_bytes = std::size_t{1} << 20;  // each of standard output and error
  std::uint64_t memory_bytes = std::uint64_t{1} << 30;
};

struct run_outcome {
  bool started = false;
  std::string why_not_started;  // when not started
  bool cancelled = false;       // ended by a later run, or by the end of the server
  bool timed_out = false;
  bool too_much_output = false;
  int status = -1;  // the exit status, when it exited
  int signal = 0;   // the signal that ended it, when one did (not ours)
  std::string out;  // standard output, its first output_bytes
  std::string err;
};

class child_runs {
 public:
  using finished = std::function<void(const run_outcome&)>;

  child_runs() = default;
  ~child_runs() { cancel_all(); }
  child_runs(const child_runs&) = delete;
  child_runs& operator=(const child_runs&) = delete;

  // Runs `argv` (argv[0] a path, or a name looked up in PATH) in the folder
  // `directory`, with standard input from /dev/null, in a process group of
  // its own. `done` is called
  // once, from the run's thread, when it has ended, been ended or could
  // not start. The run under `key` is ended (and waited for) first.
  void start(const std::string& key, std::vector<std::string> argv, std::string directory, run_limits limits,
             finished done);
  // Waits at most `most` for the runs to end of themselves, then ends the
  // rest.
  void wait(std::chrono::milliseconds most);
  void cancel_all();
  // Ends the run under `key`, if one goes on, and waits for it.
  void cancel(const std::string& key);
  // How many runs have not ended yet.
  std::size_t running();

 private:
  struct run {
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    std::thread thread;
  };
  void join_ended();

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<run>> runs_;
};

// The path of `name` as execv takes it: itself when it holds a '/', else
// the first executable file of that name in PATH; empty if none.
std::string program_path(const std::string& name);
