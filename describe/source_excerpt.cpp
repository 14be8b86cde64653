/*
 * Builds text lines that share one gutter width, so that the marks under a token line up with the
 * source line above them.
 */
#include "describe/source_excerpt.h"

#include <string_view>

namespace {

std::string gutter(std::string_view number) {
  // The size test also keeps the unsigned subtraction from wrapping for numbers longer than five
  // digits.
  std::string text = number.size() < 5 ? std::string(5 - number.size(), ' ') : std::string();
  return text.append(number).append(" | ");
}

}  // namespace

std::string gutter_line(const source_lines& lines, std::uint32_t line) {
  return gutter(std::to_string(line)).append(lines.line_text(line)).append("\n");
}

std::string source_excerpt(const source_lines& lines, const source_span& token) {
  std::string_view text = lines.line_text(token.line);
  std::string under = gutter(std::string(std::to_string(token.line).size(), ' '));
  std::size_t start = token.column - 1;
  for (std::size_t i = 0; i < start && i < text.size(); ++i) under += text[i] == '\t' ? '\t' : ' ';
  under += '^';
  // end_column is exclusive: columns 5 to 8 give a caret at 5 and tildes at 6 and 7. A token
  // running on to later lines is marked through the column of the line end.
  std::uint64_t last = token.end_line == token.line ? token.end_column - 1 : text.size() + 1;
  for (std::uint64_t column = token.column + 1; column <= last; ++column) under += '~';
  return gutter_line(lines, token.line) + under + "\n";
}
