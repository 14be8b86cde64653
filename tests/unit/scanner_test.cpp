// The scanner, as a table: source bytes -> tokens with their lines, and
// the lexical-error reports.
#include "frontend/scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/tokens.h"
#include "tests/unit/source_file.h"

namespace {

using namespace std::string_literals;

struct scan_case {
  std::string source;
  std::string tokens;  // "NAME@line" or "NAME(text)@line", blank separated; "$end@line" last
  std::string errors = "";
};

// Every token until end of input, in the notation above.
std::string scan_all(const std::string& source) {
  scanner_source input(source);
  std::string out;
  for (;;) {
    int code = yylex();
    std::string name = code == 0 ? "$end" : token_name(code);
    if (code == ID || code == NUM) {
      name += '(';
      name += yylval;
      name += ')';
    }
    out += name + "@" + std::to_string(yylineno);
    if (code == 0) return out;
    out += " ";
  }
}

void PrintTo(const scan_case& c, std::ostream* os) { *os << testing::PrintToString(c.source); }

std::string lexical(int line, const std::string& byte) {
  return "\n\nLEXICAL ERROR (Line " + std::to_string(line) + "): Unexpected character \"" + byte + "\"\n";
}

class Scanner : public testing::TestWithParam<scan_case> {};

TEST_P(Scanner, Tokens) {
  const scan_case& c = GetParam();
  testing::internal::CaptureStderr();
  std::string tokens = scan_all(c.source);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
  EXPECT_EQ(tokens, c.tokens);
}

const scan_case cases[] = {
    // Keywords in any case; names keep their case.
    {"IN/OUT x; BEGIN X := 1 END.", "INOUT@1 ID(x)@1 SEMICOLON@1 BEGN@1 ID(X)@1 ASSIGN@1 NUM(1)@1 END@1 DOT@1 $end@1"},
    {"if then else begin end while do or and not proc var const",
     "IF@1 THEN@1 ELSE@1 BEGN@1 END@1 WHILE@1 DO@1 OR@1 AND@1 NOT@1 PROC@1 VAR@1 CONST@1 $end@1"},
    // Longest match: keywords followed by letters are names; numbers split.
    {"ifx if1 begin1 procedure mod", "ID(ifx)@1 ID(if1)@1 ID(begin1)@1 ID(procedure)@1 ID(mod)@1 $end@1"},
    {"12ab 1begin 007", "NUM(12)@1 ID(ab)@1 NUM(1)@1 BEGN@1 NUM(007)@1 $end@1"},
    {"in/outer in/outx", "INOUT@1 ID(er)@1 INOUT@1 ID(x)@1 $end@1"},
    // Operators: the two-character ones are single tokens.
    {"<> <= >= := < = =< => + - * / ( ) , ; .",
     "NEQ@1 LE@1 GE@1 ASSIGN@1 LT@1 EQ@1 EQ@1 LT@1 EQ@1 GT@1 ADD@1 SUB@1 MUL@1 DIV@1 OPEN@1 CLOSE@1 "
     "COMMA@1 SEMICOLON@1 DOT@1 $end@1"},
    {"1.5", "NUM(1)@1 DOT@1 NUM(5)@1 $end@1"},
    // Backing up from an unfinished in/out.
    {"in/ou x", "ID(in)@1 DIV@1 ID(ou)@1 ID(x)@1 $end@1"},
    {"In/*c*/", "ID(In)@1 $end@1"},
    {"in//c\nx", "ID(in)@1 ID(x)@2 $end@2"},
    // Comments: a line comment needs its newline, a block comment its end.
    {"x//note", "ID(x)@1 DIV@1 DIV@1 ID(note)@1 $end@1"},
    {"x//note\n", "ID(x)@1 $end@2"},
    {"/* a\n b", "DIV@1 MUL@1 ID(a)@1 ID(b)@2 $end@2"},
    {"/*/x", "DIV@1 MUL@1 DIV@1 ID(x)@1 $end@1"},
    {"/**/x /***/y /* a * / b **/z", "ID(x)@1 ID(y)@1 ID(z)@1 $end@1"},
    {"/* one\ntwo\n*/ x\n", "ID(x)@3 $end@4"},
    // White space: the double quote is part of it; line counting.
    {"x := \"1\"", "ID(x)@1 ASSIGN@1 NUM(1)@1 $end@1"},
    {"", "$end@1"},
    {"\n", "$end@2"},
    {"a\n\n b\t\"\n", "ID(a)@1 ID(b)@3 $end@4"},
    // Lexical errors: reported with the raw byte, then scanning goes on.
    {"a_b", "ID(a)@1 ID(b)@1 $end@1", lexical(1, "_")},
    {"??", "$end@1", lexical(1, "?") + lexical(1, "?")},
    {": =", "EQ@1 $end@1", lexical(1, ":")},
    {"a\0b"s, "ID(a)@1 ID(b)@1 $end@1", lexical(1, "\0"s)},
    {"x\r\ny\r\n", "ID(x)@1 ID(y)@2 $end@3", lexical(1, "\r") + lexical(2, "\r")},
    {"\x01\x0b\x0c", "$end@1", lexical(1, "\x01") + lexical(1, "\x0b") + lexical(1, "\x0c")},
    // Bytes above 127: errors outside comments, plain text inside.
    {"a\xe9z /* \xff\xfe */ // \x80\nb", "ID(a)@1 ID(z)@1 ID(b)@2 $end@2", lexical(1, "\xe9")},
    // NUL inside comments is an ordinary comment byte.
    {"/*\0*/ //\0\nx"s, "ID(x)@2 $end@2"},
};

INSTANTIATE_TEST_SUITE_P(Table, Scanner, testing::ValuesIn(cases));

// Tokens and comments far longer than the first buffer come out whole.
TEST(ScannerLong, TokensLongerThanTheBuffer) {
  std::string name(100000, 'a');
  std::string digits(50001, '7');
  std::string comment = "/*" + std::string(70000, '\n') + "*/";
  std::string tokens = scan_all(name + " " + comment + digits);
  EXPECT_EQ(tokens, "ID(" + name + ")@1 NUM(" + digits + ")@70001 $end@70001");
}

}  // namespace

// A source that another program cuts short while it is mapped ends the run
// as a failed read, with status 2, instead of a bus error.
TEST(ScannerDeathTest, SourceCutShortWhileRead) {
  std::string line = "x := x + 1; /* a comment to make the source long */\n";
  std::string source;
  while (source.size() < (4 << 20)) source += line;
  char path[] = "/tmp/kelc-cut-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  auto scan_while_cut = [&] {
    scanner_reset();
    yyin = std::fopen(path, "r");
    for (int i = 0; i < 1000; ++i) yylex();
    if (ftruncate(fd, 4096) != 0) std::_Exit(3);
    while (yylex() != 0) {
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(scan_while_cut(), testing::ExitedWithCode(2), "^input in flex scanner failed\n$");
  unlink(path);
  close(fd);
}
