// The server's questions about a text (where the first token is, whether
// it is the header, whether a new name is a name or a keyword) are
// answered by the compilers' own scanner: a table of texts, each answer
// compared with what the recording build's scanner reads there.
#include "lsp/scanner_match.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "frontend/scanner.h"
#include "frontend/scanner_input.h"
#include "frontend/tokens.h"
#include "lsp/keywords.h"

namespace {

struct scanned {
  int code = 0;
  std::size_t end = 0;  // just past it
  std::string text;     // an ID's or a NUM's
  bool alone = false;   // no token follows
};

// The first token as the compilers' scanner reads it.
scanned scan_first(const std::string& text) {
  scanner_reset();
  scan_text(text);
  scanned s;
  s.code = yylex();
  s.end = input.token_start;  // the token taken, the scan goes on from its end
  s.text = std::string(yylval);
  s.alone = s.code != 0 && yylex() == 0;
  scanner_reset();
  return s;
}

// Texts without a byte the scanner refuses: it reports those and goes on.
const char* const texts[] = {
    "in/out x;",
    "  IN/Out x;",
    "\t\"\n in/outx",
    "// c\nin/out",
    "/* c */in/out",
    "/* a // b */ x",
    "// never ended",
    "/* never closed",
    "/**/in/out",
    "/***/ /* ** */ a1",
    "in/ou",
    "in",
    "in//c\n",
    "x",
    "Abc9",
    "9abc",
    "if",
    "THEN",
    "proc",
    "a b",
    "",
    "   ",
    "// c\n",
    ":=",
    "<=",
    "/",
    "/*/",
    "*/ x",
    "\"x\"",
    "procx",
};

TEST(scanner_match, first_token_is_the_scanners) {
  for (std::string text : texts) {
    SCOPED_TRACE("text: \"" + text + "\"");
    scanned s = scan_first(text);
    first_match first = first_token(text);
    if (s.code == 0) {
      EXPECT_EQ(first.match.rule, nullptr);
      EXPECT_EQ(first.begin, text.size());
      continue;
    }
    ASSERT_NE(first.match.rule, nullptr);
    EXPECT_EQ(first.match.rule->token, s.code);
    EXPECT_EQ(first.match.end, s.end);
  }
}

TEST(scanner_match, names_and_keywords_are_the_scanners) {
  for (std::string text : texts) {
    SCOPED_TRACE("text: \"" + text + "\"");
    scanned s = scan_first(text);
    bool whole = s.alone && s.end == text.size();
    bool name = whole && s.code == ID && s.text == text;
    EXPECT_EQ(is_identifier(text), name);
    // Every token that begins with a letter but a name is a keyword.
    bool keyword = whole && s.code != ID && std::isalpha(static_cast<unsigned char>(text[0]));
    EXPECT_EQ(is_keyword(text), keyword);
  }
}

// A refused byte is where the server stops looking for the header, though
// the scanner goes on past it: a source that begins with one is not taken
// for a program with a header.
TEST(scanner_match, a_refused_byte_ends_the_search) {
  first_match first = first_token(" \x01in/out");
  ASSERT_NE(first.match.rule, nullptr);
  EXPECT_EQ(first.begin, 1u);
  EXPECT_EQ(first.match.rule->action, rule_action::error);
  EXPECT_FALSE(is_identifier(std::string("a\0b", 3)));
}

}  // namespace
