// kelfmt's formatting for the page's Format button, in the debugger's
// module (which already holds the compilers' recording build): the
// source's bytes in, JSON out, {"formatted": true, "text": ...} or
// {"formatted": false, "messages": the compiler's}.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "kelfmt/format.h"

namespace {

std::string formatted_answer;  // the last answer, valid until the next call

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* formatter_format(const char* text, std::uint32_t length) {
  format_outcome outcome = format_source(std::string_view(text, length));
  nlohmann::ordered_json answer = {{"formatted", outcome.formatted}};
  if (outcome.formatted)
    answer["text"] = outcome.text;
  else
    answer["messages"] = outcome.messages;
  formatted_answer = answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return formatted_answer.c_str();
}

}  // extern "C"
