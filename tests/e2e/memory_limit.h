// Runs a built program under a limit of its address space (RLIMIT_AS), to
// show that what it needs is bounded: a program whose memory grows with
// its input beyond the limit fails there, with status 134 (std::bad_alloc)
// or a signal, where a bounded one stays under it.
//
// A sanitized build reserves far more address space than it uses, so
// there the limit cannot be applied and the tests that need it skip.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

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

inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `program` of the build with `args`, standard input from `input` (a
// path; /dev/null if empty), its address space limited to `bytes`. Its
// output goes through files, so the limit cannot make the test wait.
inline run_result run_within(const std::string& program, const std::vector<std::string>& args, std::uint64_t bytes,
                             const std::string& input = "") {
  temp_file out(""), err("");
  pid_t child = fork();
  if (child == 0) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    int to = open(out.path().c_str(), O_WRONLY | O_TRUNC);
    int errors = open(err.path().c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || to < 0 || errors < 0) _exit(125);
    dup2(in, 0);
    dup2(to, 1);
    dup2(errors, 2);
    std::string path = program_dir() + "/" + program;
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(126);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run_result r;
  r.out = read_whole(out.path());
  r.err = read_whole(err.path());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}
