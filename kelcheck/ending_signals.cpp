#include "kelcheck/ending_signals.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "kelcheck/sandbox.h"
#include "kelcheck/work_folder.h"

namespace {

std::mutex folder_lock;
std::string folder_to_remove;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  return set;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A worker still finishing its run can put a file in the folder after it
// was emptied (its next run's input, written before it sees the stop; a
// killed candidate's last write), and the folder then stays: it is
// removed again until it is gone, for at most about a second.
void remove_until_gone(const std::string& folder) {
  for (int tries = 0; tries < 100 && exists(folder); ++tries) {
    if (tries > 0) {
      end_running_groups();
      usleep(10000);
    }
    remove_tree(folder);
  }
}

void end_on_signal() {
  sigset_t set = ending_set();
  int signal_number = 0;
  if (sigwait(&set, &signal_number) != 0) return;
  stop_starting_runs();
  end_running_groups();
  {
    std::lock_guard<std::mutex> hold(folder_lock);
    if (!folder_to_remove.empty()) remove_until_gone(folder_to_remove);
  }
  end_running_groups();  // one a worker started as the signal came
  signal(signal_number, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
}

}  // namespace

void watch_ending_signals() {
  sigset_t set = ending_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(end_on_signal).detach();
}

void remove_on_ending(const std::string& folder) {
  std::lock_guard<std::mutex> hold(folder_lock);
  folder_to_remove = folder;
}
