#include "lsp/json_text.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace {

// Copies `text` (no NUL) to `at`; returns where it ends.
template <std::size_t size>
char* put(char* at, const char (&text)[size]) {
  std::memcpy(at, text, size - 1);
  return at + size - 1;
}

// How many decimal digits `n` has: compared, not divided, as a line or a
// character is mostly short.
unsigned digit_count(std::uint32_t n) {
  unsigned count = 1;
  for (std::uint64_t bound = 10; count < 10 && n >= bound; bound *= 10) ++count;
  return count;
}

// The decimal digits of `n`, two at a time from the last, written where
// they go: an answer writes four numbers for each of its places.
char* put_number(char* at, std::uint32_t n) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* end = at + digit_count(n);
  char* first = end;
  for (; n >= 100; n /= 100) {
    first -= 2;
    std::memcpy(first, pairs + n % 100 * 2, 2);
  }
  if (n >= 10) {
    first -= 2;
    std::memcpy(first, pairs + n * 2, 2);
  } else {
    *--first = static_cast<char>('0' + n);
  }
  return end;
}

// {"end":{"character":C,"line":L},"start":{"character":C,"line":L}}; a
// name is on one line, whose digits are then made once and copied.
char* put_positions(char* at, text_position start, text_position end) {
  at = put(at, "{\"end\":{\"character\":");
  at = put_number(at, end.character);
  at = put(at, ",\"line\":");
  char* line = at;
  at = put_number(at, end.line);
  std::size_t line_size = static_cast<std::size_t>(at - line);
  at = put(at, "},\"start\":{\"character\":");
  at = put_number(at, start.character);
  at = put(at, ",\"line\":");
  if (start.line == end.line) {
    std::memcpy(at, line, line_size);
    at += line_size;
  } else {
    at = put_number(at, start.line);
  }
  return put(at, "}}");
}

}  // namespace

void put_string(std::string& out, std::string_view text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each of its four numbers, a line or a character, is at most the text's
// size.
std::size_t most_range_bytes(const document& d) {
  constexpr std::size_t fixed =
      std::string_view(R"({"end":{"character":,"line":},"start":{"character":,"line":}})").size();
  std::size_t digits = 1;
  for (std::size_t n = d.text.size(); n >= 10; n /= 10) ++digits;
  return fixed + 4 * digits;
}

void put_range(std::string& out, const document& d, const source_span& span, std::uint32_t& near,
               std::string_view before, std::string_view after) {
  text_position start = d.lines.position_of(span.begin, near);
  // A name ends on its line: where a character is a byte, its end is as
  // many characters on.
  bool on_the_line = d.lines.counts_bytes() && span.end <= d.lines.line_end(start.line);
  text_position end = on_the_line ? text_position{start.line, start.character + static_cast<std::uint32_t>(span.size())}
                                  : d.lines.position_of(span.end, near);
  // Short text around the range goes into the same copy.
  constexpr std::size_t most_around = 256;
  char text[128 + most_around];  // a range and what goes around it
  char* at = text;
  bool around = before.size() + after.size() <= most_around;
  if (around) {
    std::memcpy(at, before.data(), before.size());
    at += before.size();
  } else {
    out.append(before);
  }
  at = put_positions(at, start, end);
  if (around) {
    std::memcpy(at, after.data(), after.size());
    at += after.size();
  }
  out.append(text, static_cast<std::size_t>(at - text));
  if (!around) out.append(after);
}
