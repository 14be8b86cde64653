// The description's JSON escapes a long string a part at a time: the
// parts must read as the whole string escaped at once, whatever bytes lie
// where a part ends (characters of several bytes, broken ones, control
// bytes, a run with no ASCII byte at all).
#include "describe/description_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "driver/compilers.h"

namespace {

std::string escaped_whole(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The "text" member of the JSON of a description whose program text is `text`.
std::string text_member(const std::string& text) {
  described_program described;
  described.text = text;
  std::string json = description_json(described, "kelc", "");
  std::size_t begin = json.find("\"text\":");
  std::size_t end = json.find(",\"diagnostics\":");
  if (begin == std::string::npos || end == std::string::npos) return json;
  begin += 7;
  return json.substr(begin, end - begin);
}

// Bytes around each multiple of 64 KiB (where a part may end) and between.
std::string hostile_text(unsigned seed) {
  static const std::string pieces[] = {"\t",   "\n",       "x",        "\"",           "\\",
                                       "\x01", "\x7f",     "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                       "\xc3", "\xe2\x82", "\xff",     "\x80",         "\xed\xa0\x80"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < 300000) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(DescriptionJson, LongStringsEscapedInPartsReadAsWhole) {
  std::vector<std::string> texts;
  for (unsigned seed = 1; seed <= 4; ++seed) texts.push_back(hostile_text(seed));
  texts.push_back(std::string(200000, '\xff'));                        // no ASCII byte to end a part at
  texts.push_back(std::string(65535, 'a') + "\xe2\x82\xac" + "tail");  // a character across the first end
  texts.push_back(std::string(65535, 'a') + "\xe2\x82" + "\nb");       // a broken one there
  texts.push_back(std::string(65536, 'a') + std::string(70000, '\x80') + "\t");
  texts.push_back(std::string(150000, '\t'));
  for (const std::string& text : texts) {
    SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes");
    EXPECT_EQ(text_member(text), escaped_whole(text));
  }
}

// A program text of a megabyte, with a tab and a newline on every line,
// goes to the sink in pieces of tens of kilobytes, not in one: neither it
// nor its escaped form is held whole beside the description.
TEST(DescriptionJson, LongStringGoesOutInPieces) {
  described_program described;
  for (int i = 0; described.text.size() < (1 << 20); ++i) described.text += "\tLOAD x" + std::to_string(i) + "\n";
  std::size_t largest = 0, total = 0;
  ASSERT_TRUE(write_description_json(described, "kelc", "", [&](std::string_view piece) {
    largest = std::max(largest, piece.size());
    total += piece.size();
    return true;
  }));
  EXPECT_GT(total, described.text.size());
  EXPECT_LE(largest, std::size_t{256} << 10);
}

}  // namespace

namespace {

// A line keeps its token's length in 16 bits; a longer token (here a name
// and a number of 70,000 bytes) keeps its end beside the lines, and reads
// as any other, in the description and in its JSON.
TEST(DescriptionJson, LongTokensKeepTheirEnds) {
  std::string name(70000, 'n'), number(70000, '0');
  std::string source =
      "in/out a;\nvar " + name + ";\nbegin\n" + name + " := " + number + " + a;\na := " + name + "\nend.\n";
  described_program described = describe(kelc_compiler, source);
  const program_description& d = described.description;
  std::size_t long_lines = 0;
  for (const code_line& line : d.lines) {
    std::optional<source_span> token = d.token(line);
    if (!token || token->size() < 1000) continue;
    ++long_lines;
    std::string_view text = token->text(source);
    EXPECT_TRUE(text == name || text == number);
    EXPECT_EQ(token->end_column, token->column + text.size());
  }
  EXPECT_EQ(long_lines, 3u);  // the LIT, the STO and the LOAD
  std::string json = description_json(described, "kelc", source);
  EXPECT_NE(json.find("\"at\":[4,1,4,70001,"), std::string::npos);
}

}  // namespace
