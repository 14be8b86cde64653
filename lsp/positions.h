// Places in a document as the protocol counts them: a line from 0 (lines
// end at LF, CR LF or a lone CR) and a character within it, counted in
// UTF-16 code units (the protocol's default) or in bytes, when the client
// offers "utf-8" as a position encoding. A byte that is not part of valid
// UTF-8 counts as one unit. The compilers count lines at LF only and
// columns in bytes (describe/description.h); the conversions meet at byte
// offsets.
//
// Each conversion costs the logarithm of the document's size, not the
// length of the line: the index keeps, once per version of a document,
// where each line begins and where each character of more than one UTF-16
// unit less than its bytes lies.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class position_encoding { utf16, utf8 };

// The length of the UTF-8 sequence at `at` if it is a valid one, else 1.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);
// UTF-16 units of a sequence of `length` bytes.
inline std::uint32_t utf16_units(std::size_t length) { return length == 4 ? 2 : 1; }

struct text_position {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
};

class line_index {
 public:
  line_index(std::string_view text, position_encoding encoding);

  std::size_t line_count() const { return starts_.size(); }
  text_position position_of(std::uint64_t offset) const;
  // The same for places taken in order (an answer's locations): the line
  // is looked for from `near`, the line of the place before, which it
  // becomes, so that places close together cost a step each.
  text_position position_of(std::uint64_t offset, std::uint32_t& near) const;
  // A character past the end of its line means the line's end, as the
  // protocol says; the caller checks that the line exists.
  std::uint64_t offset_of(text_position position) const;
  // The first byte of the compiler's line `line` (from 1, counted at LF);
  // past the last line, the end of the text.
  std::uint64_t offset_of_compiler_line(std::uint32_t line) const;
  // The byte just past line `line`'s content (before its line end).
  std::uint64_t line_end(std::uint32_t line) const;
  // Whether a character is a byte: in UTF-8, or a text without a
  // character of more than one byte.
  bool counts_bytes() const { return encoding_ == position_encoding::utf8 || wide_.empty(); }

 private:
  std::string_view text_;
  position_encoding encoding_;
  std::vector<std::uint64_t> starts_;     // where each protocol line begins
  std::vector<std::uint64_t> lf_starts_;  // where each compiler line begins
  // With UTF-16: each valid sequence of two to four bytes, where it begins
  // and the bytes it has more than its units, summed over it and every
  // sequence before it.
  struct wide_character {
    std::uint64_t begin;
    std::uint64_t end;
    std::uint64_t excess_through;
  };
  std::vector<wide_character> wide_;
  std::uint64_t excess_before(std::size_t wide_index) const;
  text_position place_in_line(std::uint32_t line, std::uint64_t offset) const;
  std::size_t first_wide_at_or_after(std::uint64_t offset) const;
  // The UTF-16 units from the start of its line to a place in it that is
  // not inside a sequence.
  std::uint32_t units_between(std::uint64_t line_start, std::uint64_t offset) const;
};
