/*
 * Starts kel-lsp as a child with pipes on its input and output and a temporary file for its
 * errors. A reader thread appends the output to out_ under mutex_ and signals grew_, on which
 * wait_for sleeps, while write feeds the input pipe from the caller's thread. finish closes the
 * input, reaps the child and joins the reader, so what out returns is final only after it.
 * cuts_for stands apart: it computes offsets at which a test can split its input.
 */
#include "tests/lsp/live_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

// What is kept of the output: enough for any test, and a bound on what a
// server that answers without end costs the test.
constexpr std::size_t most_output = std::size_t{64} << 20;

}  // namespace

live_server::live_server(std::vector<std::string> args, bool read_output, std::size_t address_space) {
  // A write to a server that has ended then fails with EPIPE and write returns false, where the
  // signal would kill the whole test program. An ignored signal stays ignored across exec, so the
  // child sets the default back.
  signal(SIGPIPE, SIG_IGN);
  char err_name[] = "/tmp/kel-lsp-err-XXXXXX";
  int err_fd = mkstemp(err_name);
  if (err_fd < 0) throw std::runtime_error("mkstemp");
  err_path_ = err_name;
  int in[2], out[2];
  // Close-on-exec leaves the server just the copies dup2 makes on 0, 1 and 2. If it kept in[1] as
  // well, it would never see its input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::string path = program_dir() + "/kel-lsp";
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err_fd, 2);
    signal(SIGPIPE, SIG_DFL);
    if (address_space != 0) {
      rlimit limit{address_space, address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(err_fd);
  close(in[0]);
  // If this stayed open, read_loop would not reach end of file when the server ends, and joining
  // the reader would hang.
  close(out[1]);
  to_server_ = in[1];
  from_server_ = out[0];
  // Without this, a write larger than the room in the pipe could block past the deadline in write.
  fcntl(to_server_, F_SETFL, O_NONBLOCK);
  if (read_output) reader_ = std::thread([this] { read_loop(); });
}

live_server::~live_server() {
  if (status_ < 0) finish(0);
  if (reader_.joinable()) reader_.join();
  if (from_server_ >= 0) close(from_server_);
  unlink(err_path_.c_str());
}

void live_server::read_loop() {
  char buffer[65536];
  for (ssize_t got; (got = read(from_server_, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The size is checked before the append, so out_ can pass the bound by less than one buffer.
    // Output beyond it is still read and then dropped, because a full pipe would block the server.
    if (out_.size() < most_output) out_.append(buffer, static_cast<std::size_t>(got));
    grew_.notify_all();
  }
}

bool live_server::write(std::string_view bytes, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!bytes.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd room{to_server_, POLLOUT, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (poll(&room, 1, static_cast<int>(left.count())) != 1) continue;
    ssize_t wrote = ::write(to_server_, bytes.data(), bytes.size());
    if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool live_server::wait_for(std::string_view text, int seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return grew_.wait_for(lock, std::chrono::seconds(seconds), [&] { return out_.find(text) != std::string::npos; });
}

int live_server::finish(int seconds) {
  if (status_ >= 0) return status_;
  if (to_server_ >= 0) close(to_server_), to_server_ = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  rusage usage{};
  for (;;) {
    pid_t done = wait4(child_, &status, WNOHANG, &usage);
    if (done == child_) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child_, SIGKILL);
      wait4(child_, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  peak_kib_ = usage.ru_maxrss;
  // A server that had to be killed gives 128 + 9 = 137; a failed execv gives the child's 127.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (reader_.joinable()) reader_.join();
  return status_;
}

std::string live_server::out() {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string live_server::err() const { return file_bytes(err_path_); }

std::vector<std::size_t> cuts_for(std::string_view stream, unsigned seed) {
  std::vector<std::size_t> cuts;
  int message = 0;
  for (std::size_t at = stream.find("Content-Length"); at != std::string_view::npos;
       at = stream.find("Content-Length", at + 1), ++message) {
    std::size_t body = stream.find("\r\n\r\n", at) + 4;
    std::size_t next = stream.find("Content-Length", body);
    if (next == std::string_view::npos) next = stream.size();
    switch (message % 4) {
      case 0: cuts.push_back(at + 3 + static_cast<std::size_t>(message) % 14); break;   // inside the header line
      case 1: break;                                                                    // whole
      // Message 2 is cut at body - 3, between the first CR and its LF; message 6 at body - 1,
      // before the last LF.
      case 2: cuts.push_back(body - 1 - static_cast<std::size_t>(message) % 3); break;  // inside the blank line
      case 3: cuts.push_back(body + (next - body) / 2); break;                          // inside the body
    }
    if (message % 25 == 0)
      for (std::size_t i = at; i < body; ++i) cuts.push_back(i);  // a header byte by byte
  }
  for (std::size_t block = 65536; block < stream.size(); block += 65536)
    for (std::size_t near : {block - 7, block - 1, block, block + 1, block + 7}) cuts.push_back(near);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> anywhere(1, stream.size() - 1);
  for (int i = 0; i < 200; ++i) cuts.push_back(anywhere(random));
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // Offset 0, which the byte by byte run can add, and offsets past the end, such as block + 7 near
  // it, would make empty pieces.
  cuts.erase(std::remove_if(cuts.begin(), cuts.end(), [&](std::size_t c) { return c == 0 || c >= stream.size(); }),
             cuts.end());
  return cuts;
}
