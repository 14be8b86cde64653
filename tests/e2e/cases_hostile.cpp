// Hostile and faulty inputs: huge tokens and comments, tokens across the
// scanner's read and buffer boundaries, bytes that are no text, sources that
// cannot be read and output that cannot be written. The sources are made
// here rather than stored, since some of them are tens of megabytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

namespace {

// The build in tiny/ reads 3 bytes at a time: there the big inputs shrink,
// so that the suite stays quick, but still span thousands of refills.
bool tiny_build() { return program_dir().ends_with("/tiny"); }
size_t scaled(size_t size) { return tiny_build() ? size / 64 : size; }

const std::string frame_head = "\tCALL aGamma 1 0\n\tJMP 0\n";
// Output of "in/out x; x := 1." and of anything that compiles like it.
const std::string x_is_1 = frame_head + "aGamma:\n\tLIT 1\n\tSTO 1 1\n\tRET\n";

std::string lexical(int line, char byte) {
  return "\n\nLEXICAL ERROR (Line " + std::to_string(line) + "): Unexpected character \"" + byte + "\"\n";
}

std::string syntax(int line, const std::string& message) {
  return "SYNTACTIC ERROR (Line " + std::to_string(line) + "): syntax error, " + message +
         "\n 1 syntactic errors occured\n";
}

run_request request_for(const std::string& program, const std::string& path) {
  run_request request;
  request.program = program;
  request.args = {path};
  return request;
}

run_result compile(const std::string& source, const std::string& program = "kelc") {
  temp_file file(source);
  return run_program(request_for(program, file.path()));
}

void expect_run(const run_result& r, const std::string& out, const std::string& err, int status) {
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, status);
}

// Bytes that start no token and are no white space, NUL, CR and all of
// 128-255 among them. ':' counts: here it is never followed by '='.
std::string stray_bytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    bool letter_or_digit = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
    bool white = c == '\t' || c == '\n' || c == ' ' || c == '"';
    if (!letter_or_digit && !white && std::string_view("();,.+-*/=<>").find(c) == std::string_view::npos) bytes += c;
  }
  return bytes;
}

// Lines of comment text with stars but no "*/", `size` bytes in all.
std::string comment_body(size_t size) {
  const std::string line = "** a comment * with stars ***, \"quotes\", // and /* inside ****\n";
  std::string body;
  body.reserve(size + line.size());
  while (body.size() < size) body += line;
  return body;
}

TEST(Hostile, HugeBlockCommentIsSkippedAndItsLinesCounted) {
  std::string body = comment_body(scaled(64 << 20));
  int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), '\n'));
  run_result r = compile("in/out x; /*" + body + "*/?x := 1.");
  expect_run(r, x_is_1, lexical(lines, '?'), 0);
}

// A name of `size` letters and digits, starting with a letter.
std::string long_name(size_t size) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name(size, 'x');
  for (size_t i = 1; i < size; ++i) name[i] = alphabet[(i * 7) % alphabet.size()];
  return name;
}

TEST(Hostile, HugeIdentifierIsOneToken) {
  std::string name = long_name(scaled(16 << 20));
  run_result r = compile("in/out x; proc " + name + "; x := 1; " + name + "().");
  std::string out = frame_head + name + ":\n\tLIT 1\n\tSTO 2 1\n\tRET\naGamma:\n\tCALL " + name + " 0 0\n\tRET\n";
  expect_run(r, out, "", 0);
}

TEST(Hostile, HugeNumberIsCopiedAsWritten) {
  std::string digits(scaled(16 << 20), '0');
  for (size_t i = 0; i < digits.size(); ++i) digits[i] = static_cast<char>('0' + (i * 3) % 10);
  run_result r = compile("in/out x; x := " + digits + ".");
  expect_run(r, frame_head + "aGamma:\n\tLIT " + digits + "\n\tSTO 1 1\n\tRET\n", "", 0);
}

// A source with `probe` starting at byte `offset`: `head`, filler, `probe`.
// Blanks are one long match that the scanner must carry across refills;
// empty comments between blanks are many short ones.
std::string placed(const std::string& head, size_t offset, const std::string& probe, bool short_matches) {
  std::string filler(offset - head.size(), ' ');
  for (size_t i = 0; short_matches && i + 5 <= filler.size(); i += 5) filler.replace(i, 4, "/**/");
  return head + filler + probe;
}

struct boundary_probe {
  const char* head;   // the source before the blanks
  const char* probe;  // starts at the tested offset
  std::string out;
  std::string err;
  int status;
};

// Each probe is placed at every offset from 3 before to 3 after the end of
// the first read (8192), of the first buffer (16384) and of a later read.
TEST(Hostile, TokensAcrossReadAndBufferBoundaries) {
  const std::string p_code =
      frame_head + "abcdefghij:\n\tLIT 1\n\tSTO 2 1\n\tRET\naGamma:\n\tCALL abcdefghij 0 0\n\tRET\n";
  const std::string le_code = frame_head + "aGamma:\n\tLIT 1\n\tLIT 2\n\tLE\n\tSTO 1 1\n\tRET\n";
  const std::string neq_code = frame_head + "aGamma:\n\tLIT 1\n\tLIT 2\n\tNEQ\n\tSTO 1 1\n\tRET\n";
  const std::string div_code = frame_head + "aGamma:\n\tLOAD 1 1\n\tLOAD 1 2\n\tDIV\n\tSTO 1 1\n\tRET\n";
  const std::vector<boundary_probe> probes = {
      {"", "in/out x; x := 1.", x_is_1, "", 0},
      {"in/out x;", "IN/OUT", "", syntax(1, "unexpected INOUT, expecting BEGN or IF or WHILE or ID"), 1},
      {"in/out x; proc", "abcdefghij; x := 1; abcdefghij().", p_code, "", 0},
      {"in/out x; x :=", "1234567890123.", frame_head + "aGamma:\n\tLIT 1234567890123\n\tSTO 1 1\n\tRET\n", "", 0},
      {"in/out x; x", ":= 1 <= 2.", le_code, "", 0},
      {"in/out x; x := 1", "<>2.", neq_code, "", 0},
      {"in/out x; x := 1", "/* a\n*** */?.", x_is_1, lexical(2, '?'), 0},
      {"in/out x; x := 1", "// a\n?.", x_is_1, lexical(2, '?'), 0},
      // "in/ou" backs up to the name "in".
      {"in/out in, ou; in :=", "in/ou.", div_code, "", 0},
      {"in/out x; x := 1.", "//abc", x_is_1, syntax(1, "unexpected DIV, expecting $end"), 1},
      {"in/out x; x := 1", "\xff\r.", x_is_1, lexical(1, '\xff') + lexical(1, '\r'), 0},
  };
  for (bool short_matches : {false, true}) {
    for (size_t boundary : {8192, 16384, 32768}) {
      for (size_t offset = boundary - 3; offset <= boundary + 3; ++offset) {
        for (const boundary_probe& p : probes) {
          SCOPED_TRACE(std::string(p.probe) + " at " + std::to_string(offset));
          expect_run(compile(placed(p.head, offset, p.probe, short_matches)), p.out, p.err, p.status);
        }
      }
    }
  }
}

TEST(Hostile, StrayBytesAreLexicalErrorsOutsideComments) {
  std::string bytes = stray_bytes();
  std::string source = "in/out x;";
  std::string err;
  for (size_t i = 0; i < bytes.size(); ++i) {
    source += bytes[i] + std::string("\n");
    err += lexical(static_cast<int>(i) + 1, bytes[i]);
  }
  expect_run(compile(source + "x := 1."), x_is_1, err, 0);
}

TEST(Hostile, StrayBytesSplitTokens) {
  // NUL between two names, a high byte inside a keyword, CR inside a number.
  std::string source("in/out a\0b; x := 1.", 19);
  expect_run(compile(source), "", lexical(1, '\0') + syntax(1, "unexpected ID, expecting SEMICOLON"), 1);
  expect_run(compile("in/out x; beg\x80in x := 1 end."), "",
             lexical(1, '\x80') + syntax(1, "unexpected ID, expecting OPEN or ASSIGN"), 1);
  expect_run(compile("in/out x; x := 1\r2."), "", lexical(1, '\r') + syntax(1, "unexpected NUM, expecting DOT"), 1);
}

TEST(Hostile, EveryByteIsOrdinaryInsideComments) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);  // one newline, no "*/"
  std::string line = all;
  line.erase(line.find('\n'), 1);
  run_result r = compile("in/out x; /*" + all + "*/ //" + line + "\n?x := 1.");
  expect_run(r, x_is_1, lexical(3, '?'), 0);
}

TEST(Hostile, CarriageReturnLineEnds) {
  run_result r = compile("in/out x;\r\nx := 1\r\n.\r\n");
  expect_run(r, x_is_1, lexical(1, '\r') + lexical(2, '\r') + lexical(3, '\r'), 0);
}

// An unterminated comment is read again as tokens; its newlines are not
// counted, so the error stands on the line of the "/*".
TEST(Hostile, UnterminatedCommentAtEndOfLargeFile) {
  std::string body = comment_body(scaled(4 << 20));
  run_result r = compile("in/out x; x := 1.\n/*" + body);
  expect_run(r, x_is_1, syntax(2, "unexpected DIV, expecting $end"), 1);
}

TEST(Hostile, MillionLexicalErrors) {
  const std::string bytes = stray_bytes();
  size_t count = tiny_build() ? 100000 : 1000000;
  std::string source = "in/out x;";
  std::string err;
  for (size_t i = 0; i < count; ++i) {
    source += bytes[i % bytes.size()];
    err += lexical(1, bytes[i % bytes.size()]);
  }
  expect_run(compile(source + " x := 1."), x_is_1, err, 0);
}

TEST(Hostile, DirectoryAsSource) {
  for (const char* program : {"kelc", "kelc-proc", "kelc-basic"}) {
    run_request request = request_for(program, "/");
    expect_run(run_program(request), "", "input in flex scanner failed\n", 2);
  }
}

TEST(Hostile, MissingFileAndClosedStandardInput) {
  run_request request = request_for("kelc", "/nonexistent/source.kel");
  request.stdin_closed = true;
  expect_run(run_program(request), "", "input in flex scanner failed\n", 2);
}

TEST(Hostile, UnreadableFileReadsStandardInput) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  temp_file file("in/out y; y := 2.");
  chmod(file.path().c_str(), 0);
  run_request request = request_for("kelc", file.path());
  request.input = "in/out x; x := 1.";
  expect_run(run_program(request), x_is_1, "", 0);
}

TEST(Hostile, OutputThatCannotBeWritten) {
  temp_file file("in/out x; x := 1.");
  for (const char* program : {"kelc", "kelc-proc"}) {
    run_request request = request_for(program, file.path());
    request.argv0 = "compiler";
    request.out = stdout_mode::full;
    expect_run(run_program(request), "", "compiler: write error: No space left on device\n", 2);
    request.out = stdout_mode::closed;
    expect_run(run_program(request), "", "compiler: write error: Bad file descriptor\n", 2);
  }
}

TEST(Hostile, UnwritableOutputUnusedBeforeTheFinalDot) {
  temp_file file("in/out x; x := 1");
  run_request request = request_for("kelc", file.path());
  request.out = stdout_mode::full;
  expect_run(run_program(request), "", syntax(1, "unexpected $end, expecting DOT"), 1);
}

}  // namespace
