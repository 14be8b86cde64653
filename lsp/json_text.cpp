#include "lsp/json_text.h"

#include <nlohmann/json.hpp>

namespace {

void put_position(std::string& out, const document& d, std::uint64_t offset) {
  text_position at = d.lines.position_of(offset);
  out += "{\"character\":";
  out += std::to_string(at.character);
  out += ",\"line\":";
  out += std::to_string(at.line);
  out += '}';
}

}  // namespace

void put_string(std::string& out, std::string_view text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void put_range(std::string& out, const document& d, const source_span& span) {
  out += "{\"end\":";
  put_position(out, d, span.end);
  out += ",\"start\":";
  put_position(out, d, span.begin);
  out += '}';
}
