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
#include "lsp/comments.h"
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

// The walk over a whole text takes the matches the scanner takes one after
// another, the first at the start and each next one where the last ended,
// the memo of dead ends changing none of them; the comments are the
// skipped ones that are not white space.
TEST(scanner_match, the_whole_text_is_split_as_match_by_match) {
  std::string all;
  for (std::string text : texts) all += text + "\n";
  all += "/* x /* y */ z // w /* v\n/* u";
  for (std::string text : {all, std::string("/* /* a */ /* b"), std::string("x//"), std::string("/**//**/")}) {
    SCOPED_TRACE("text: \"" + text + "\"");
    std::vector<std::pair<std::uint64_t, scanner_match>> walked;
    scan_whole(text, [&](std::uint64_t begin, const scanner_match& m) { walked.emplace_back(begin, m); });
    std::vector<byte_range> expected_comments;
    std::size_t i = 0;
    for (std::uint64_t at = 0; at < text.size(); ++i) {
      scanner_match m = match_at(text, at);
      ASSERT_LT(i, walked.size());
      EXPECT_EQ(walked[i].first, at);
      EXPECT_EQ(walked[i].second.end, m.end);
      EXPECT_EQ(walked[i].second.rule, m.rule);
      std::string_view piece = std::string_view(text).substr(at, m.end - at);
      if (piece.starts_with("//") || piece.starts_with("/*")) expected_comments.push_back({at, m.end});
      at = m.end;
    }
    EXPECT_EQ(walked.size(), i);
    std::vector<byte_range> found = comments(text);
    ASSERT_EQ(found.size(), expected_comments.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].begin, expected_comments[k].begin);
      EXPECT_EQ(found[k].end, expected_comments[k].end);
    }
  }
}

// Each "/*" of a comment never closed reads to the end of the text before
// the scanner falls back to "/": match by match that is the text's length
// for each of them (20,000 times 60,000 steps here). The walk reads each
// (state, place) past an accepting state once.
TEST(scanner_match, an_unclosed_comment_is_read_once) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "/* ";
  std::size_t pieces = 0;
  std::uint64_t steps = scan_whole(text, [&](std::uint64_t, const scanner_match&) { ++pieces; });
  EXPECT_EQ(pieces, 3u * 20000);
  EXPECT_LE(steps, 4 * text.size());
  EXPECT_TRUE(comments(text).empty());
}

}  // namespace
