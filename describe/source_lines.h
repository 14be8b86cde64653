// Lines and columns of byte offsets in a source: where each line starts,
// and the line each 32 bytes of it begin in, found once; then a place is
// found from its piece's line in a few steps, in whatever order places
// come (a description's spans jump back and forth: code lines, operands).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "describe/description.h"

class source_lines {
 public:
  // Lines end at each '\n', as the scanner counts them. `source` must
  // outlive this object.
  explicit source_lines(std::string_view source);

  // Fills in the lines and columns of the span's ends.
  void place(source_span& span) const;

  // A span of bytes [begin, end) with its lines and columns.
  source_span span(std::uint64_t begin, std::uint64_t end) const;

  // Line `line` (from 1) without its '\n'; empty past the last line.
  std::string_view line_text(std::uint32_t line) const;

 private:
  std::size_t index_of(std::uint64_t offset) const;  // of the line holding `offset`

  std::string_view source_;
  static constexpr unsigned piece_shift = 5;  // pieces of 32 bytes
  std::vector<std::uint64_t> starts_;         // the offset where each line starts, then UINT64_MAX
  std::size_t lines_ = 0;                     // how many lines there are (one more start is kept)
  std::vector<std::uint32_t> piece_lines_;    // the line (index) each piece begins in
};
