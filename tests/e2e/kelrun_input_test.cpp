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
#include "tests/file_bytes.h"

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

// A binary source draws a message per byte. A run passes the messages on
// as they come and keeps none: a million NUL bytes run in 40 MB of address
// space, as kelc does, where keeping every message and a record of a
// hundred bytes beside each took over 200 (and ended with status 134, an
// uncaught std::bad_alloc). The map keeps them, a few tens of bytes each;
// where memory runs out, kelrun says so, status 2. A sanitized build runs
// it without the limit, on a smaller source (what it needs is bounded by
// the source's size anyway), and cannot run out of memory on purpose.
TEST(KelrunMemory, BinarySourceIsPassedOnNotKept) {
  const bool limited = address_space_limits_work();
  const std::size_t source_size = limited ? 1'000'000 : 50'000;
  temp_file source(std::string(source_size, '\0'));
  limited_request request;
  request.program = "kelrun";
  request.args = {source.path()};
  request.address_space = limited ? std::uint64_t{40} << 20 : 0;
  run_result r = run_limited(request);
  run_request compile;
  compile.program = "kelc";
  compile.args = {source.path()};
  run_result kelc = run_program(compile);
  // The parse stops at the end of the input, past the last byte.
  std::string note = source.path() + ":1:" + std::to_string(source_size + 1) +
                     ": note: at the start of the program, where its in/out header goes: one of these may come next: "
                     "'in/out'\n";
  EXPECT_TRUE(r.err == kelc.err + note + "kelrun: " + source.path() + ": not run: kelc ended with status 1\n")
      << r.err.size() << " bytes on standard error, " << kelc.err.size() << " from kelc";
  EXPECT_EQ(r.status, 4);

  if (!limited) return;
  request.args = {"--map=/dev/null", source.path()};
  run_result out_of_memory = run_limited(request);
  EXPECT_TRUE(out_of_memory.err == "kelrun: " + source.path() + ": Cannot allocate memory\n")
      << out_of_memory.err.size() << " bytes on standard error";
  EXPECT_EQ(out_of_memory.status, 2);
}

// if/while statements two to a block, `depth` deep: a program of 2^depth
// assignments that the parse stack holds.
std::string tree(int depth) {
  if (depth == 0) return "x := y + 1";
  std::string inner = tree(depth - 1);
  return (depth % 2 != 0 ? "while x < y do begin " : "if x > 1 then begin ") + inner + ";\n" + inner + " end";
}

// --map writes the description as it goes: a program of about a megabyte
// has its map written in 120 MB of address space, where the tree of the
// whole JSON took several hundred.
TEST(KelrunMemory, MapIsWrittenAsItIsMade) {
  temp_file source("in/out x, y;\nbegin\n" + tree(address_space_limits_work() ? 15 : 11) + "\nend.\n");
  temp_file map("");
  limited_request request;
  request.program = "kelrun";
  request.args = {"--listing", "--map=" + map.path(), source.path()};
  request.address_space = address_space_limits_work() ? std::uint64_t{120} << 20 : 0;
  run_result r = run_limited(request);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  std::string written = file_bytes(map.path());
  EXPECT_EQ(written.rfind("{\"format\":\"kel-description\",\"version\":1,\"compiler\":\"kelc\",\"status\":0,", 0), 0u);
  EXPECT_GT(written.size(), address_space_limits_work() ? std::size_t{10} << 20 : 0);
  EXPECT_EQ(written.back(), '\n');
}

}  // namespace
