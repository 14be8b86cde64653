// Lines and columns of byte offsets in a source: where each line starts,
// and the line each 32 bytes of it begin in, found once; then a place is
// found from its piece's line in a few steps, in whatever order places
// come (a description's spans jump back and forth: code lines, operands).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "describe/source_span.h"

// The places alone, without the text: a description keeps one, so that
// its records hold offsets only and are placed when they are read.
class line_table {
 public:
  line_table() = default;
  // Lines end at each '\n', as the scanner counts them. The table does not
  // refer to `source` afterwards.
  explicit line_table(std::string_view source);
  // False for a table made of no source (default-made): it places nothing.
  bool made() const { return !starts_.empty(); }

  // Fills in the lines and columns of the span's ends.
  void place(source_span& span) const;

  // A span of bytes [begin, end) with its lines and columns.
  source_span span(std::uint64_t begin, std::uint64_t end) const;

  // Bytes [begin, end) of line `line` (from 1), without its '\n'; false
  // past the last line. `size` is the source's.
  bool line_bytes(std::uint32_t line, std::uint64_t size, std::uint64_t& begin, std::uint64_t& end) const;

 private:
  std::size_t index_of(std::uint64_t offset) const;  // of the line holding `offset`

  static constexpr unsigned piece_shift = 5;  // pieces of 32 bytes
  std::vector<std::uint64_t> starts_;         // the offset where each line starts, then UINT64_MAX
  std::size_t lines_ = 0;                     // how many lines there are (one more start is kept)
  std::vector<std::uint32_t> piece_lines_;    // the line (index) each piece begins in
};

class source_lines {
 public:
  // `source` must outlive this object.
  explicit source_lines(std::string_view source) : source_(source), table_(source) {}
  // With the table made already of the same source (a description's):
  // copied, which costs a small part of making it again.
  source_lines(std::string_view source, const line_table& table)
      : source_(source), table_(table.made() ? table : line_table(source)) {}

  void place(source_span& span) const { table_.place(span); }
  source_span span(std::uint64_t begin, std::uint64_t end) const { return table_.span(begin, end); }

  // Line `line` (from 1) without its '\n'; empty past the last line.
  std::string_view line_text(std::uint32_t line) const;

 private:
  std::string_view source_;
  line_table table_;
};
