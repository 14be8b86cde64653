// On a terminal kelrun shows a compiler's messages so that no byte of them
// moves the cursor or hides: control bytes escaped, each message on a line
// of its own. Standard error is a pseudo-terminal here, in raw mode, so
// that what reaches it is read back byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/e2e/run.h"

namespace {

// kelrun's standard error, when it is a terminal, for `args`.
std::string on_a_terminal(const std::vector<std::string>& args) {
  int master = -1;
  int slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return "openpty failed";
  std::string path = program_dir() + "/kelrun";
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(slave, 2);
    close(master);
    std::vector<char*> argv = {path.data()};
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO: the child closed its side
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  return out;
}

TEST(KelrunTerminal, ControlBytesEscapedAndEachMessageOnItsOwnLine) {
  // A carriage return and a NUL draw lexical errors that quote them; each
  // duplicate draws a message without a line feed.
  temp_file source(std::string("in/out x, x, x;\r\nx := 1.\0", 25));
  run_request plain;
  plain.program = "kelrun";
  plain.args = {source.path()};
  std::string piped = run_program(plain).err;
  const std::string lexical = "\n\nLEXICAL ERROR (Line ";
  EXPECT_EQ(piped.substr(0, piped.find("kelrun: hint")),
            "ERROR: (line 1): x is already declaredERROR: (line 1): x is already declared" + lexical +
                "1): Unexpected character \"\r\"\n" + lexical + "2): Unexpected character \"" + std::string(1, '\0') +
                "\"\n");
  std::string shown = on_a_terminal({source.path()});
  EXPECT_EQ(shown.substr(0, shown.find("kelrun: hint")),
            "ERROR: (line 1): x is already declared\nERROR: (line 1): x is already declared" + lexical +
                "1): Unexpected character \"\\r\"\n" + lexical + "2): Unexpected character \"\\x00\"\n");
  // kelrun's own lines are the same either way.
  EXPECT_EQ(shown.substr(shown.find("kelrun: hint")), piped.substr(piped.find("kelrun: hint")));
}

}  // namespace
