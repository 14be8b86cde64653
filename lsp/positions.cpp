#include "lsp/positions.h"

#include <algorithm>

#include "lsp/byte_words.h"

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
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

line_index::line_index(std::string_view text, position_encoding encoding) : text_(text), encoding_(encoding) {
  starts_.push_back(0);
  lf_starts_.push_back(0);
  std::uint64_t excess = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Eight bytes none of which ends a line or begins a wide character
    // are stepped over; else the step goes to the first that may.
    if (i + 8 <= text.size()) {
      std::uint64_t flags = byte_words::has_less_or_high(byte_words::word_at(text, i), '\r' + 1);
      if (flags == 0) {
        i += 8;
        continue;
      }
      i += byte_words::first_flagged(flags);
    }
    char c = text[i];
    if (c == '\n') lf_starts_.push_back(i + 1);
    bool line_end = c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'));
    if (line_end) starts_.push_back(i + 1);
    std::size_t length = static_cast<unsigned char>(c) < 0x80 ? 1 : utf8_sequence_length(text, i);
    if (length > 1 && encoding == position_encoding::utf16) {
      excess += length - utf16_units(length);
      wide_.push_back({i, i + length, excess});
    }
    i += length;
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

std::uint64_t line_index::excess_before(std::size_t wide_index) const {
  return wide_index == 0 ? 0 : wide_[wide_index - 1].excess_through;
}

std::size_t line_index::first_wide_at_or_after(std::uint64_t offset) const {
  auto found = std::lower_bound(wide_.begin(), wide_.end(), offset,
                                [](const wide_character& w, std::uint64_t at) { return w.begin < at; });
  return static_cast<std::size_t>(found - wide_.begin());
}

std::uint32_t line_index::units_between(std::uint64_t line_start, std::uint64_t offset) const {
  std::uint64_t excess =
      excess_before(first_wide_at_or_after(offset)) - excess_before(first_wide_at_or_after(line_start));
  return static_cast<std::uint32_t>(offset - line_start - excess);
}

text_position line_index::position_of(std::uint64_t offset) const {
  offset = std::min<std::uint64_t>(offset, text_.size());
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return place_in_line(static_cast<std::uint32_t>(after - starts_.begin() - 1), offset);
}

// A few lines on are walked; a place farther on, or before `near`, is
// searched for.
text_position line_index::position_of(std::uint64_t offset, std::uint32_t& near) const {
  offset = std::min<std::uint64_t>(offset, text_.size());
  std::uint32_t line = near < starts_.size() && starts_[near] <= offset ? near : 0;
  for (int steps = 0; line + 1 < starts_.size() && starts_[line + 1] <= offset; ++line) {
    if (++steps < 8) continue;
    auto after = std::upper_bound(starts_.begin() + line, starts_.end(), offset);
    line = static_cast<std::uint32_t>(after - starts_.begin() - 1);
    break;
  }
  near = line;
  return place_in_line(line, offset);
}

// `offset` (not past the text) on line `line`.
text_position line_index::place_in_line(std::uint32_t line, std::uint64_t offset) const {
  std::uint64_t at = starts_[line];
  offset = std::min(offset, line_end(line));
  // Without wide characters (all of a text in ASCII), a unit is a byte.
  if (encoding_ == position_encoding::utf8 || wide_.empty()) return {line, static_cast<std::uint32_t>(offset - at)};
  // A place inside a character counts the whole character.
  std::size_t next = first_wide_at_or_after(offset);
  if (next > 0 && wide_[next - 1].end > offset) offset = wide_[next - 1].end;
  return {line, units_between(at, offset)};
}

// The first place from the line's start whose units reach the character
// asked for: a character inside a surrogate pair means the place after it.
std::uint64_t line_index::offset_of(text_position position) const {
  std::uint32_t line = std::min<std::uint32_t>(position.line, static_cast<std::uint32_t>(starts_.size() - 1));
  std::uint64_t at = starts_[line];
  std::uint64_t end = line_end(line);
  if (encoding_ == position_encoding::utf8) return std::min(at + position.character, end);
  std::size_t first = first_wide_at_or_after(at);
  std::size_t last = first_wide_at_or_after(end);
  // The wide characters of the line that begin before the character asked for.
  auto begins_before = [&](std::size_t i) { return units_between(at, wide_[i].begin) < position.character; };
  std::size_t low = first, high = last;
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (begins_before(middle))
      low = middle + 1;
    else
      high = middle;
  }
  if (low == first) return std::min<std::uint64_t>(at + position.character, end);
  const wide_character& w = wide_[low - 1];
  std::uint32_t reached = units_between(at, w.end);
  if (reached >= position.character) return w.end;
  return std::min<std::uint64_t>(w.end + (position.character - reached), end);
}

std::uint64_t line_index::offset_of_compiler_line(std::uint32_t line) const {
  if (line == 0) return 0;
  return line <= lf_starts_.size() ? lf_starts_[line - 1] : text_.size();
}
