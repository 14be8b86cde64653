#include "generation/program_text.h"

#include <cctype>

namespace {

bool word_byte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void program_text::put(std::string_view text) {
  for (char c : text)
    if (c == '\n') ++lines_;
  text_ += text;
}

// A name or keyword next to another word, or a symbol that could join the
// one before it ("<" then ">", ":" then "="), needs a blank between.
void program_text::between(bool tight_possible) {
  if (text_.empty()) return;
  bool line_end = text_.back() == ';' && random_.chance(80);  // a statement or declaration per line, mostly
  if (line_end) {
    put("\n  ");
    return;
  }
  if (tight_possible && random_.chance(style_.tight_percent)) return;
  if (random_.chance(style_.comment_percent)) {
    put(random_.chance(50) ? " /* a\n comment */" : " // a comment\n");
    return;
  }
  if (random_.chance(style_.quote_percent)) {
    put("\"");
    return;
  }
  put(random_.chance(style_.newline_percent) ? "\n" : " ");
}

void program_text::keyword(std::string_view text) {
  std::string spelt(text);
  if (random_.chance(style_.case_percent))
    for (char& c : spelt)
      if (random_.chance(50)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  word(spelt);
}

void program_text::word(std::string_view text) {
  between(!last_is_word_);
  put(text);
  last_is_word_ = true;
}

void program_text::symbol(std::string_view text) {
  // Two symbols side by side may scan as one (":" "=", "<" ">", "/" "*"):
  // only a symbol after a word goes without a blank.
  between(last_is_word_ && !text.empty() && !word_byte(text[0]));
  put(text);
  last_is_word_ = false;
}

std::string program_text::finish() {
  if (random_.chance(90)) put("\n");
  return std::move(text_);
}
