// Symbols: one per distinct text, whatever part of the text tells two
// apart, through the table's growth.
#include "frontend/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts that a lookup could confuse: the same bytes at other lengths (a
// short text is read as overlapping pieces), and long texts alike in their
// first and last eight bytes.
std::vector<std::string> confusable() {
  std::vector<std::string> texts = {"", "a", "aa", "aaa", "ab", "abb", "aab", "abcd", "abccd", "abcdabcd"};
  for (char middle : std::string("xyz")) {
    texts.push_back(std::string("abcdefgh") + middle);
    texts.push_back(std::string("abcdefgh") + middle + "12345678");
    texts.push_back(std::string("abcdefgh") + std::string(20, middle) + "12345678");
  }
  texts.push_back(std::string("ab\0c", 4));
  texts.push_back(std::string("ab\0\0c", 5));
  return texts;
}

TEST(Symbols, OnePerDistinctText) {
  reset_symbols();
  std::vector<std::string> texts = confusable();
  for (int i = 0; i < 5000; ++i) texts.push_back("name" + std::to_string(i));  // grows the table
  std::vector<symbol> made;
  for (const std::string& text : texts) made.push_back(intern(text));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NE(made[i], no_symbol);
    EXPECT_EQ(intern(texts[i]), made[i]) << texts[i];
    EXPECT_EQ(symbol_text(made[i]), texts[i]);
  }
  EXPECT_EQ(symbol_limit(), texts.size() + 1);
  reset_symbols();
  EXPECT_EQ(symbol_limit(), 1u);
}

}  // namespace
