// Runs a built program as a separate process and captures what it does.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct run_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

enum class stdout_mode {
  pipe,    // captured into run_result::out
  full,    // /dev/full: every write fails
  closed,  // file descriptor 1 closed
};

struct run_request {
  std::string program;               // name of the program in the build directory
  std::vector<std::string> args;     // argv[1...]
  std::optional<std::string> input;  // fed on standard input; /dev/null if absent
  bool stdin_closed = false;
  stdout_mode out = stdout_mode::pipe;
  std::optional<std::string> argv0;  // argv[0] if not the program's path
  std::optional<std::string> dir;    // the working directory if not this one
};

// Directory of the programs under test: $KELC_BIN_DIR, else the build.
std::string program_dir();

run_result run_program(const run_request& request);

// A limit set on the program before it starts (setrlimit), such as
// RLIMIT_NOFILE or RLIMIT_CPU; a write past RLIMIT_FSIZE fails with EFBIG.
struct resource_limit {
  int resource;
  unsigned long value;
};

// run_program under `limits`, and ended by SIGALRM after `alarm_seconds`
// (0: never) so that a program that hangs fails its test instead.
run_result run_program(const run_request& request, const std::vector<resource_limit>& limits, unsigned alarm_seconds);

// A file holding `bytes`, removed when the object goes away.
class temp_file {
 public:
  explicit temp_file(const std::string& bytes);
  ~temp_file();
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Contents of tests/e2e/fixtures/<name>.
std::string fixture(const std::string& name);
