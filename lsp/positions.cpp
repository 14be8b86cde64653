/*
 * Converts between byte offsets and protocol positions. The constructor scans the text once and
 * records where lines begin, in one table for the protocol's line ends and one for the compilers'.
 * position_of finds its line by binary search and offset_of by index; for UTF-16 both then walk
 * the line with sequence_length, so they count alike. The index only views the text, which must
 * outlive it unchanged.
 */
#include "lsp/positions.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence at `at` if it is a valid one, else 1.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upwards cannot lead a sequence and count as one
  // byte.
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 1;
  // Overlong forms and surrogates are not valid UTF-8.
  if (lead == 0xE0 && byte(at + 1) < 0xA0) return 1;
  if (lead == 0xED && byte(at + 1) >= 0xA0) return 1;
  if (lead == 0xF0 && byte(at + 1) < 0x90) return 1;
  if (lead == 0xF4 && byte(at + 1) >= 0x90) return 1;
  return length;
}

// UTF-16 units of a sequence of `length` bytes.
std::uint32_t units(std::size_t length) { return length == 4 ? 2 : 1; }

}  // namespace

line_index::line_index(std::string_view text, position_encoding encoding) : text_(text), encoding_(encoding) {
  starts_.push_back(0);
  lf_starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') lf_starts_.push_back(i + 1);
    // The CR of a CR LF pair leaves the new line to its LF: "a\r\nb\rc" gives starts_ 0, 3, 5 and
    // lf_starts_ 0, 3.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') starts_.push_back(i + 1);
  }
}

std::uint64_t line_index::line_end(std::uint32_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();  // the last line has no line end
  std::uint64_t end = starts_[line + 1] - 1;
  // For "a\r\n" the end moves from 2 to 1. The middle test keeps an empty line from looking at the
  // byte before its start.
  if (text_[end] == '\n' && end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

text_position line_index::position_of(std::uint64_t offset) const {
  offset = std::min<std::uint64_t>(offset, text_.size());
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  std::uint32_t line = static_cast<std::uint32_t>(after - starts_.begin() - 1);
  std::uint64_t at = starts_[line];
  // An offset between CR and LF is taken back to the end of the line's content.
  offset = std::min(offset, line_end(line));
  if (encoding_ == position_encoding::utf8) return {line, static_cast<std::uint32_t>(offset - at)};
  std::uint32_t character = 0;
  while (at < offset) {
    std::size_t length = sequence_length(text_, at);
    character += units(length);
    at += length;
  }
  return {line, character};
}

std::uint64_t line_index::offset_of(text_position position) const {
  std::uint32_t line = std::min<std::uint32_t>(position.line, static_cast<std::uint32_t>(starts_.size() - 1));
  std::uint64_t at = starts_[line];
  std::uint64_t end = line_end(line);
  if (encoding_ == position_encoding::utf8) return std::min(at + position.character, end);
  std::uint32_t character = 0;
  // A position inside a surrogate pair lands after the whole character: character 1 in a line that
  // starts with a four-byte sequence gives byte 4 of the line.
  while (at < end && character < position.character) {
    std::size_t length = sequence_length(text_, at);
    character += units(length);
    at += length;
  }
  return at;
}

std::uint64_t line_index::offset_of_compiler_line(std::uint32_t line) const {
  if (line == 0) return 0;
  return line <= lf_starts_.size() ? lf_starts_[line - 1] : text_.size();
}
