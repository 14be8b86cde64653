// Input that stays open: a pipe whose writer has not finished, read in
// blocking and in non-blocking mode. A token that nothing can extend is
// taken without waiting for more input, so its consequences are reported
// while the writer still holds the pipe open; and a non-blocking source
// is waited for, not taken as a read failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/e2e/run.h"

namespace {

// A compiler whose standard input is a pipe this test writes to.
class live_program {
 public:
  live_program(const std::string& program, const std::string& source, bool nonblocking) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], err[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
    // The flag belongs to the pipe, so the program sees it.
    if (nonblocking) fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      signal(SIGPIPE, SIG_DFL);
      std::string path = program_dir() + "/" + program;
      execl(path.c_str(), path.c_str(), source.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }

  void send(const std::string& text) { ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size())); }

  // Collects standard error until it holds `text` or the program ends;
  // the limit is only there so that a fault cannot hang the suite.
  bool error_arrives(const std::string& text) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (err_text_.find(text) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      pollfd ready{err_, POLLIN, 0};
      if (poll(&ready, 1, 1000) > 0 && !read_some(err_, err_text_)) return false;
    }
    return err_text_.find(text) != std::string::npos;
  }

  // Closes the input and collects everything to the end.
  run_result finish() {
    close(in_);
    run_result result;
    while (read_some(out_, result.out)) {
    }
    while (read_some(err_, err_text_)) {
    }
    result.err = err_text_;
    int status = 0;
    waitpid(pid_, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(out_);
    close(err_);
    return result;
  }

 private:
  static bool read_some(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n > 0;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string err_text_;
};

struct open_case {
  const char* program;
  std::string first;     // written first; the pipe stays open
  std::string reported;  // must arrive before the rest is written
  std::string rest;      // written last, then the pipe is closed
  std::string out;
  std::string err;
  int status;
};

// The call of an undeclared procedure leaves no code.
const std::string call_p = "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tRET\n";

const open_case cases[] = {
    // ")" and ";" cannot be extended: the call is complete without a look
    // at the next byte.
    {"kelc", "in/out x; p()", "ERROR (line 1): p is not declared\n", ".", call_p, "ERROR (line 1): p is not declared\n",
     0},
    {"kelc-proc", "in/out x;\n\n p()", "ERROR (line 3): p is not declared\n", "\n.", call_p,
     "ERROR (line 3): p is not declared\n", 0},
    // A syntax error is reported at the token that shows it, and the end
    // of the input is never waited for.
    {"kelc", "in/out x; x := ;", "SYNTACTIC ERROR (Line 1): syntax error, unexpected SEMICOLON", "", "",
     "SYNTACTIC ERROR (Line 1): syntax error, unexpected SEMICOLON, expecting OPEN or NUM or ID or NOT\n"
     " 1 syntactic errors occured\n",
     1},
};

void PrintTo(const open_case& c, std::ostream* os) { *os << c.program << " " << testing::PrintToString(c.first); }

class OpenInput : public testing::TestWithParam<std::tuple<open_case, bool>> {};

TEST_P(OpenInput, TokensAreTakenAsSoonAsTheyAreComplete) {
  const auto& [c, nonblocking] = GetParam();
  live_program program(c.program, "/nonexistent/source.kel", nonblocking);
  program.send(c.first);
  EXPECT_TRUE(program.error_arrives(c.reported)) << "not reported while the input was open";
  if (!c.rest.empty()) program.send(c.rest);
  run_result r = program.finish();
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Pipes, OpenInput, testing::Combine(testing::ValuesIn(cases), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param) ? "NonBlocking" : "Blocking") +
                                  std::to_string(info.index / 2);
                         });

}  // namespace
