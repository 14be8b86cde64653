// A candidate that misbehaves as its first argument says, for the tests of
// kelcheck's sandbox:
//   fork-keeps-pipes   a child holds standard output open and sleeps; it exits
//   escape-keeps-pipes the same, the child in a session of its own
//   sleep              sleeps for a minute
//   write              writes without end
//   allocate           allocates without end (then aborts when refused)
//   signal             dies of SIGSEGV
//   forks              forks children that sleep, up to 1000; writes how many it could
//   network            writes the number of network devices it sees
//   note-pid FILE      writes its process id to FILE, then sleeps for a minute
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int count_devices() {
  std::ifstream devices("/proc/net/dev");
  std::string line;
  int n = -2;  // two heading lines
  while (std::getline(devices, line)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fork-keeps-pipes" || mode == "escape-keeps-pipes") {
    if (fork() == 0) {
      if (mode == "escape-keeps-pipes") setsid();
      sleep(mode == "escape-keeps-pipes" ? 5 : 60);
      _exit(0);
    }
    std::puts("parent done");
    return 0;
  }
  if (mode == "sleep") sleep(60);
  if (mode == "write") {
    std::vector<char> block(65536, 'x');
    while (fwrite(block.data(), 1, block.size(), stdout) == block.size()) {
    }
    return 3;
  }
  if (mode == "allocate") {
    for (;;) {
      void* p = std::malloc(64u << 20);
      if (p == nullptr) std::abort();
      std::memset(p, 1, 4096);  // a page of each, so that it is really asked for
    }
  }
  if (mode == "signal") raise(SIGSEGV);
  if (mode == "forks") {
    int made = 0;
    for (; made < 1000; ++made) {
      pid_t child = fork();
      if (child < 0) break;
      if (child == 0) {
        sleep(60);
        _exit(0);
      }
    }
    std::printf("%d\n", made);
    return 0;
  }
  if (mode == "network") std::printf("%d\n", count_devices());
  if (mode == "note-pid" && argc > 2) {
    std::FILE* note = std::fopen(argv[2], "w");
    if (note == nullptr) return 4;
    std::fprintf(note, "%d\n", static_cast<int>(getpid()));
    std::fclose(note);
    sleep(60);
  }
  return 0;
}
