// A client that does not read: the server must read all it is sent while
// its answers wait, however much they are. The test writes requests whose
// answers are many times a pipe's capacity without reading any, and must
// be able to write them all (a server that wrote in its reading loop would
// block on the full pipe, and so would the test's writes, until the
// timeout). Then it reads every answer, in order.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/lsp/lsp_session.h"

namespace {

// Writes all of `bytes`, waiting at most `seconds` for room each time.
bool write_within(int fd, const std::string& bytes, int seconds) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd room{fd, POLLOUT, 0};
    if (poll(&room, 1, seconds * 1000) != 1) return false;
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EAGAIN) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::string read_all(int fd) {
  std::string all;
  char buffer[65536];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(got));
  return all;
}

TEST(slow_client, is_read_from_while_its_answers_wait) {
  const std::string uri = "file:///w/big.kel";
  std::string source = "in/out x;\nvar ";
  for (int i = 0; i < 400; ++i) source += "v" + std::to_string(i) + ", ";
  source += "w;\nbegin x := 1 end.\n";
  std::vector<json> in = {initialize_request(), open_notification(uri, source)};
  // Each answer is some 15 KB, 3 MB in all; each request carries 4 KB
  // that the server ignores, so that the requests too are more than a pipe
  // holds.
  constexpr int requests = 200;
  for (int id = 2; id < 2 + requests; ++id)
    in.push_back(request(id, "textDocument/documentSymbol",
                         {{"textDocument", {{"uri", uri}}}, {"padding", std::string(4096, ' ')}}));
  for (const json& last : shutdown_and_exit(999)) in.push_back(last);

  signal(SIGPIPE, SIG_IGN);
  int to_server[2], from_server[2];
  ASSERT_EQ(pipe2(to_server, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(from_server, O_CLOEXEC), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(to_server[0], 0);
    dup2(from_server[1], 1);
    std::string path = program_dir() + "/kel-lsp";
    execl(path.c_str(), path.c_str(), nullptr);
    _exit(127);
  }
  close(to_server[0]);
  close(from_server[1]);
  // Non-blocking: a write takes what the pipe has room for, and the wait
  // for more room is bounded.
  fcntl(to_server[1], F_SETFL, O_NONBLOCK);
  bool written = write_within(to_server[1], framed_all(in), 30);
  close(to_server[1]);
  std::string out = read_all(from_server[0]);
  close(from_server[0]);
  int status = 0;
  waitpid(child, &status, 0);

  EXPECT_TRUE(written) << "the server stopped reading while its answers waited";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::size_t answers = 0;
  std::size_t last_id_at = 0;
  for (int id = 2; id < 2 + requests; ++id) {
    std::size_t at = out.find("{\"id\":" + std::to_string(id) + ",", last_id_at);
    if (at == std::string::npos) break;
    last_id_at = at;
    ++answers;
  }
  EXPECT_EQ(answers, static_cast<std::size_t>(requests)) << "answers missing or out of order";
  EXPECT_GT(out.size(), std::size_t{requests} * 10000);
}

}  // namespace
