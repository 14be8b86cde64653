// kelc-shrink: shrinks a source for as long as a command run on it writes
// a given text on standard error, each test a process of its own, as
// kelcheck runs a candidate; for timing the shrinker by hand.
//
//   kelc-shrink kelc|kelc-proc|kelc-basic JOBS SOURCE TEXT COMMAND [ARG...]
//
// COMMAND ARG... PATH runs on a copy of each candidate in a folder of its
// own under $TMPDIR; the smallest source found goes to standard output,
// the number of tests and the time to standard error.

#include "reduction/shrink.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "describe/describe.h"

namespace {

std::vector<char*> command;
std::string wanted;
std::string folder;
std::atomic<int> serial{0};

// Runs the command on `source`; true if its standard error holds the text.
bool still_fails(std::string_view source) {
  std::string path = folder + "/c" + std::to_string(serial++) + ".kel";
  std::string errors = path + ".err";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(source.data(), static_cast<std::streamsize>(source.size()));
  }
  pid_t child = fork();
  if (child == 0) {
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> argv = command;
    argv.push_back(path.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream in(errors, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  unlink(errors.c_str());
  return text.find(wanted) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  const compiler* chosen = argc >= 6 ? compiler_named(argv[1]) : nullptr;
  if (chosen == nullptr) {
    std::fputs("usage: kelc-shrink kelc|kelc-proc|kelc-basic JOBS SOURCE TEXT COMMAND [ARG...]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  wanted = argv[4];
  command.assign(argv + 5, argv + argc);
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/kelc-shrink-XXXXXX";
  if (mkdtemp(base.data()) == nullptr) return 2;
  folder = base;
  if (!still_fails(source)) {
    std::fputs("kelc-shrink: the command does not write the text for the source\n", stderr);
    rmdir(folder.c_str());
    return 1;
  }
  shrink_budget budget;
  budget.jobs = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  auto start = std::chrono::steady_clock::now();
  std::string small = shrink(source, *chosen, still_fails, budget);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fwrite(small.data(), 1, small.size(), stdout);
  std::fprintf(stderr, "%d tests, %.2f s, %zu bytes to %zu\n", serial.load() - 1, seconds, source.size(), small.size());
  rmdir(folder.c_str());
  return 0;
}
