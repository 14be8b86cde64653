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
  void locate(std::uint64_t offset, std::uint32_t& line, std::uint32_t& column) const;

  std::string_view source_;
  static constexpr unsigned piece_shift = 5;  // pieces of 32 bytes
  std::vector<std::uint64_t> starts_;         // the offset where each line starts
  std::vector<std::uint32_t> piece_lines_;    // the line (index) each piece begins in
  mutable std::size_t last_ = 0;              // the line found last
};
