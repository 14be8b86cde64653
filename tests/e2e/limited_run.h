// Runs a built program as run_program does, with what that cannot set: a
// limit of its address space (RLIMIT_AS), to show that what it needs is
// bounded (a program whose memory grows with its input past the limit ends
// with status 134, std::bad_alloc, where a bounded one stays under it); a
// file-size limit, so that a program that copies without end cannot fill
// the disk; TMPDIR; and a signal sent while it runs.
//
// A sanitized build reserves far more address space than it uses: there
// the address-space limit cannot be applied, and the tests that need it
// skip.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELC_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELC_TEST_SANITIZED 1
#endif
#endif

inline constexpr bool address_space_limits_work() {
#ifdef KELC_TEST_SANITIZED
  return false;
#else
  return true;
#endif
}

struct limited_request {
  std::string program;  // in the build directory
  std::vector<std::string> args;
  std::uint64_t address_space = 0;  // bytes; 0: no limit
  std::uint64_t file_size = 0;      // bytes a file may grow to; 0: no limit
  std::string input;                // a path for standard input; /dev/null if empty
  std::string tmpdir;               // TMPDIR, if not empty
  int signal = 0;                   // sent after `signal_after`, if not 0
  std::chrono::milliseconds signal_after{0};
};

namespace limited_detail {

inline void limit(int resource, std::uint64_t bytes) {
  if (bytes == 0) return;
  rlimit l{bytes, bytes};
  setrlimit(resource, &l);
}

// The output goes through files, so that no limit can make the test wait.
[[noreturn]] inline void exec_child(const limited_request& r, const std::string& out, const std::string& err) {
  limit(RLIMIT_AS, r.address_space);
  limit(RLIMIT_FSIZE, r.file_size);
  if (!r.tmpdir.empty()) setenv("TMPDIR", r.tmpdir.c_str(), 1);
  signal(SIGXFSZ, SIG_DFL);
  int in = open(r.input.empty() ? "/dev/null" : r.input.c_str(), O_RDONLY);
  int to = open(out.c_str(), O_WRONLY | O_TRUNC);
  int errors = open(err.c_str(), O_WRONLY | O_TRUNC);
  if (in < 0 || to < 0 || errors < 0) _exit(125);
  dup2(in, 0);
  dup2(to, 1);
  dup2(errors, 2);
  std::string path = program_dir() + "/" + r.program;
  std::vector<std::string> copies(r.args);
  std::vector<char*> argv{path.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(126);
}

}  // namespace limited_detail

inline run_result run_limited(const limited_request& r) {
  temp_file out(""), err("");
  pid_t child = fork();
  if (child == 0) limited_detail::exec_child(r, out.path(), err.path());
  if (r.signal != 0) {
    std::this_thread::sleep_for(r.signal_after);
    kill(child, r.signal);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run_result result;
  result.out = file_bytes(out.path());
  result.err = file_bytes(err.path());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
