#include "describe/json_pieces.h"

#include <array>
#include <bit>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// For each ASCII byte, the letter of its escape after the backslash ('u':
// \u00XX), or 0 where it stands as it is: the JSON library's forms.
constexpr std::array<char, 128> escapes = [] {
  std::array<char, 128> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

constexpr char hex_digits[] = "0123456789abcdef";

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495051525354"
    "555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

bool ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// How many decimal digits `n` has: from its bit width, give or take one,
// settled by one comparison.
std::size_t digit_count(std::uint64_t n) {
  static constexpr std::uint64_t powers[] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000,
                                             10000000000000000,
                                             100000000000000000,
                                             1000000000000000000,
                                             10000000000000000000u};
  std::size_t guess = (static_cast<std::size_t>(std::bit_width(n | 1)) * 1233) >> 12;  // 1233 / 4096: log10(2)
  return guess + 1 - ((n | 1) < powers[guess]);
}

}  // namespace

// Two digits at a time from the right, in 32 bits where the number fits
// (every line, column and offset of a source under 4 GiB), where a
// division by 100 is a multiplication and a shift.
template <typename Unsigned>
[[gnu::always_inline]] inline void digits_before(char* p, Unsigned n) {
  for (; n >= 100; n /= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (n % 100), 2);
  }
  if (n >= 10) {
    std::memcpy(p - 2, digit_pairs + 2 * n, 2);
  } else {
    p[-1] = static_cast<char>('0' + n);
  }
}

[[gnu::always_inline]] inline char* json_pieces::digits(char* at, std::uint64_t n) {
  char* end = at + digit_count(n);
  if (n <= UINT32_MAX) {
    digits_before(end, static_cast<std::uint32_t>(n));
  } else {
    digits_before(end, n);
  }
  return end;
}

void json_pieces::number(std::uint64_t n) {
  room(max_digits);
  at_ = digits(at_, n);
}

void json_pieces::number(std::int64_t n) {
  room(max_digits + 1);
  if (n < 0) *at_++ = '-';
  at_ = digits(at_, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
}

// Through a local pointer: a store through the member would make the
// compiler read the member again after each byte (a char may alias it).
void json_pieces::span(std::uint64_t line, std::uint64_t column, std::uint64_t end_line, std::uint64_t end_column,
                       std::uint64_t begin, std::uint64_t end) {
  room(6 * (max_digits + 1) + 1);
  char* at = at_;
  *at++ = '[';
  char* line_digits = at;
  at = digits(at, line);
  std::size_t line_size = static_cast<std::size_t>(at - line_digits);
  *at++ = ',';
  at = digits(at, column);
  *at++ = ',';
  if (end_line == line) {
    for (std::size_t i = 0; i < line_size; ++i) *at++ = line_digits[i];
  } else {
    at = digits(at, end_line);
  }
  *at++ = ',';
  at = digits(at, end_column);
  *at++ = ',';
  at = digits(at, begin);
  *at++ = ',';
  at = digits(at, end);
  *at++ = ']';
  at_ = at;
}

void json_pieces::raw_large(std::string_view text) {
  pass_on();
  if (text.size() <= buffer_size) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
    return;
  }
  if (ok_) ok_ = out_(text);
}

void json_pieces::pass_on() {
  char* begin = buffer_.data();
  if (ok_ && at_ != begin) ok_ = out_(std::string_view(begin, static_cast<std::size_t>(at_ - begin)));
  at_ = begin;
}

std::size_t json_pieces::escape_ascii(std::string_view s) {
  constexpr std::size_t longest = 6;  // \u00XX
  room(longest);
  char* at = at_;
  char* last = end_ - longest;
  std::size_t i = 0;
  for (; i < s.size() && at <= last; ++i) {
    char c = s[i];
    if (!ascii(c)) break;
    char escape = escapes[static_cast<unsigned char>(c)];
    if (escape == 0) {
      *at++ = c;
      continue;
    }
    *at++ = '\\';
    *at++ = escape;
    if (escape != 'u') continue;
    *at++ = '0';
    *at++ = '0';
    *at++ = hex_digits[static_cast<unsigned char>(c) >> 4];
    *at++ = hex_digits[static_cast<unsigned char>(c) & 15];
  }
  at_ = at;
  return i;
}

// A run of bytes past ASCII is escaped by the JSON library, which reads
// UTF-8 (a byte that is not, which only a report of an unexpected
// character can hold, becomes U+FFFD). The run alone reads as it would in
// the whole string: before it the library is at the start of a character,
// and a character left open at its end is replaced as the ASCII byte after
// it would have it replaced.
void json_pieces::string(std::string_view s) {
  raw('"');
  while (!s.empty()) {
    if (ascii(s.front())) {
      s.remove_prefix(escape_ascii(s));
      continue;
    }
    std::size_t run = 1;
    while (run < s.size() && !ascii(s[run])) ++run;
    std::string quoted =
        nlohmann::json(std::string(s.substr(0, run))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    raw(std::string_view(quoted).substr(1, quoted.size() - 2));
    s.remove_prefix(run);
  }
  raw('"');
}
