// A program's text written token by token, with what goes between tokens
// and how keywords are spelt chosen by a style: the scanner's corners
// (comments and newlines wherever a token may stand, keywords in any case,
// `"` as a blank) reached by every kind of program, not only by their own.
#pragma once

#include <string>
#include <string_view>

#include "generation/random.h"

struct text_style {
  unsigned newline_percent = 15;  // a newline instead of a blank between tokens
  unsigned comment_percent = 0;   // a comment (either form) between tokens
  unsigned quote_percent = 0;     // a `"` among the blanks
  unsigned case_percent = 0;      // a keyword's letters in mixed case
  unsigned tight_percent = 30;    // nothing between tokens where the scanner still parts them
};

class program_text {
 public:
  program_text(random_source& random, const text_style& style) : random_(random), style_(style) {}

  // A keyword (letters in any case, as the style says).
  void keyword(std::string_view word);
  // Punctuation or an operator, a name or a number, as written.
  void symbol(std::string_view text);
  void name(std::string_view text) { word(text); }
  void number(std::string_view text) { word(text); }
  // Ends the program: the text, with a newline at the end most often.
  std::string finish();
  std::size_t lines() const { return lines_; }

 private:
  void word(std::string_view text);
  void between(bool tight_possible);
  void put(std::string_view text);

  random_source& random_;
  text_style style_;
  std::string text_;
  bool last_is_word_ = false;
  std::size_t lines_ = 1;
};
