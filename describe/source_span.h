// A place in a source: a range of its bytes with the lines and columns of
// both ends.
#pragma once

#include <cstdint>
#include <string_view>

// Bytes [begin, end) of the source, with the line and column of both ends.
// Lines count from 1; a column is the byte's place in its line, from 1,
// counted in bytes (a tab is one). `end_column` is the column just past the
// last byte. Lines are counted in 32 bits, as the compilers count them.
struct source_span {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_column = 0;

  std::uint64_t size() const { return end - begin; }
  std::string_view text(std::string_view source) const { return source.substr(begin, end - begin); }
};

// Bytes [begin, end) of the source without their places, for records that
// are many (line_table places them).
struct source_bytes {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  std::uint64_t size() const { return end - begin; }
  std::string_view text(std::string_view source) const { return source.substr(begin, end - begin); }
};
