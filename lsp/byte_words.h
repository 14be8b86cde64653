// Eight bytes of a text tested at once, for the loops that cross a whole
// document (its line index, its text in a message): most bytes are plain
// ASCII that the loop only steps over, and a word of them is passed over in
// one step instead of eight.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace byte_words {

constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t highs = 0x8080808080808080u;

// The eight bytes from `at` (at + 8 <= text.size()).
inline std::uint64_t word_at(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Nonzero if a byte of `word` is `byte` (exact: the test of a zero byte).
inline std::uint64_t has(std::uint64_t word, unsigned char byte) {
  std::uint64_t x = word ^ (ones * byte);
  return (x - ones) & ~x & highs;
}

// Nonzero if a byte of `word` is less than `n` (n <= 128), or is 0x80 or
// above.
inline std::uint64_t has_less_or_high(std::uint64_t word, unsigned char n) {
  return ((word - ones * n) | word) & highs;
}

// The offset of the lowest-addressed byte whose high bit is set in
// `flags` (flags != 0), as word_at reads the bytes.
inline std::size_t first_flagged(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
}

}  // namespace byte_words
