#include "kelcheck/ending_signals.h"

#include <signal.h>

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

void end_on_signal() {
  sigset_t set = ending_set();
  int signal_number = 0;
  if (sigwait(&set, &signal_number) != 0) return;
  stop_starting_runs();
  end_running_groups();
  {
    std::lock_guard<std::mutex> hold(folder_lock);
    if (!folder_to_remove.empty()) remove_tree(folder_to_remove);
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
