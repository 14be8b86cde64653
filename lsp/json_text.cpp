#include "lsp/json_text.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

// Copies `text` (no NUL) to `at`; returns where it ends.
template <std::size_t size>
char* put(char* at, const char (&text)[size]) {
  std::memcpy(at, text, size - 1);
  return at + size - 1;
}

// Formatted in place, the one copy into the answer for the whole range.
char* put_position(char* at, text_position place) {
  at = put(at, "{\"character\":");
  at = std::to_chars(at, at + 10, place.character).ptr;
  at = put(at, ",\"line\":");
  at = std::to_chars(at, at + 10, place.line).ptr;
  *at++ = '}';
  return at;
}

}  // namespace

void put_string(std::string& out, std::string_view text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void put_range(std::string& out, const document& d, const source_span& span, std::uint32_t& near) {
  text_position start = d.lines.position_of(span.begin, near);
  text_position end = d.lines.position_of(span.end, near);
  char text[128];
  char* at = put(text, "{\"end\":");
  at = put_position(at, end);
  at = put(at, ",\"start\":");
  at = put_position(at, start);
  *at++ = '}';
  out.append(text, static_cast<std::size_t>(at - text));
}
