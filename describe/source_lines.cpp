#include "describe/source_lines.h"

#include <cstring>

line_table::line_table(std::string_view source) {
  starts_.push_back(0);
  for (const char *at = source.data(), *end = at + source.size();;) {
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    ++at;
    starts_.push_back(static_cast<std::uint64_t>(at - source.data()));
  }
  lines_ = starts_.size();
  // One more piece than the text fills: the end of input has a place too.
  piece_lines_.resize((source.size() >> piece_shift) + 1);
  std::size_t line = 0;
  for (std::size_t piece = 0; piece < piece_lines_.size(); ++piece) {
    std::uint64_t begin = std::uint64_t{piece} << piece_shift;
    while (line + 1 < lines_ && starts_[line + 1] <= begin) ++line;
    piece_lines_[piece] = static_cast<std::uint32_t>(line);
  }
  starts_.push_back(UINT64_MAX);  // where the line after the last would start: no offset is there
  starts_.shrink_to_fit();        // kept as long as the description is
}

// The line holding `offset` is its piece's line or one of the few that
// begin in the piece (at most 32). Past the end of the text it is the last
// line. Counted in 32 bits, as the compilers count lines: a source of more
// than 2^32 lines wraps.
std::size_t line_table::index_of(std::uint64_t offset) const {
  std::uint64_t piece = offset >> piece_shift;
  if (piece >= piece_lines_.size()) return lines_ - 1;
  std::size_t index = piece_lines_[piece];
  while (starts_[index + 1] <= offset) ++index;
  return index;
}

// Most spans end on the line they begin on. A table made of no source
// (a default description) places everything at line 1.
void line_table::place(source_span& span) const {
  if (starts_.empty()) {
    span.line = span.end_line = 1;
    span.column = static_cast<std::uint32_t>(span.begin + 1);
    span.end_column = static_cast<std::uint32_t>(span.end + 1);
    return;
  }
  std::size_t index = index_of(span.begin);
  span.line = static_cast<std::uint32_t>(index + 1);
  span.column = static_cast<std::uint32_t>(span.begin - starts_[index] + 1);
  if (span.end < span.begin || span.end >= starts_[index + 1]) index = index_of(span.end);
  span.end_line = static_cast<std::uint32_t>(index + 1);
  span.end_column = static_cast<std::uint32_t>(span.end - starts_[index] + 1);
}

source_span line_table::span(std::uint64_t begin, std::uint64_t end) const {
  source_span span{begin, end};
  place(span);
  return span;
}

bool line_table::line_bytes(std::uint32_t line, std::uint64_t size, std::uint64_t& begin, std::uint64_t& end) const {
  if (line == 0 || line > lines_) return false;
  begin = starts_[line - 1];
  end = line < lines_ ? starts_[line] - 1 : size;
  return true;
}

std::string_view source_lines::line_text(std::uint32_t line) const {
  std::uint64_t begin = 0, end = 0;
  if (!table_.line_bytes(line, source_.size(), begin, end)) return {};
  return source_.substr(begin, end - begin);
}
