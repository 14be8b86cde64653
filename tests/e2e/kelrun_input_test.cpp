// What kelrun reads as its source, beside a regular file: standard input,
// a named FIFO, a device, and what it leaves behind (nothing) however the
// run ends; and how much memory a large source costs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/limited_run.h"
#include "tests/e2e/run.h"

namespace {

// A fresh directory, removed with all it holds when the object goes.
class temp_dir {
 public:
  temp_dir() {
    char name[] = "/tmp/kelc-test-dir-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~temp_dir() { std::filesystem::remove_all(path_); }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  bool empty() const { return std::filesystem::is_empty(path_); }

 private:
  std::string path_;
};

// A device never ends: kelrun reads a bounded part of it, in memory, and
// refuses it with the system's words, where it copied it into TMPDIR
// without end (here the file-size limit would have stopped that copy).
TEST(KelrunInput, DeviceIsReadBoundedWithoutACopy) {
  temp_dir dir, tmp;
  std::filesystem::create_symlink("/dev/zero", dir / "zero.kel");
  limited_request request;
  request.program = "kelrun";
  request.args = {dir / "zero.kel"};
  request.file_size = std::uint64_t{16} << 20;
  request.tmpdir = tmp.path();
  run_result r = run_limited(request);
  EXPECT_EQ(r.err, "kelrun: " + (dir / "zero.kel") + ": File too large\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(tmp.empty());
}

// A named FIFO whose writer comes later: kelrun waits for it, as the
// compilers' open does, and runs what it writes.
TEST(KelrunInput, FifoWaitsForItsWriter) {
  temp_dir dir;
  std::string fifo = dir / "prog.kel";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&fifo] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Without a reader (kelrun gone already) the open fails at once.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;
    const char program[] = "in/out x; x := 3.";
    EXPECT_EQ(write(fd, program, sizeof program - 1), static_cast<ssize_t>(sizeof program - 1));
    close(fd);
  });
  run_request request;
  request.program = "kelrun";
  request.args = {fifo};
  run_result r = run_program(request);
  writer.join();
  EXPECT_EQ(r.out, "x = 3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Standard input is held in memory: a missing TMPDIR does not matter, and
// a run ended by a signal leaves nothing in TMPDIR.
TEST(KelrunInput, StandardInputNeedsNoTemporaryFile) {
  temp_file source("in/out x; x := 1.");
  limited_request request;
  request.program = "kelrun";
  request.args = {"-"};
  request.input = source.path();
  request.tmpdir = "/nonexistent";
  run_result r = run_limited(request);
  EXPECT_EQ(r.out, "x = 1\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  temp_file endless("in/out x;\nbegin while 1 do x := x end.\n");
  for (int signal : {SIGINT, SIGTERM}) {
    temp_dir tmp;
    request.input = endless.path();
    request.tmpdir = tmp.path();
    request.signal = signal;
    request.signal_after = std::chrono::milliseconds(300);
    run_result ended = run_limited(request);
    EXPECT_EQ(ended.status, 128 + signal);
    EXPECT_TRUE(tmp.empty()) << signal;
  }
}

}  // namespace
