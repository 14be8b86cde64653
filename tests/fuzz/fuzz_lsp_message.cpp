// libFuzzer entry point for the server's parse of a message (lsp/
// message_parse.h), beside the JSON library's own parse of the same bytes:
// both must take or refuse it alike, with the same value. The long strings
// the server reads itself are 1 KiB and more, longer than most inputs, so
// each input is tried as it is and with the first string it opens made
// long (1 KiB of 'a' put after its first quote).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "lsp/message_parse.h"

namespace {

void compare(const std::string& body) {
  nlohmann::json library = nlohmann::json::parse(body, nullptr, false);
  nlohmann::json ours = parse_message(body);
  if (ours.is_discarded() != library.is_discarded()) __builtin_trap();
  if (!library.is_discarded() && ours != library) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  compare(body);
  std::size_t quote = body.find('"');
  if (quote != std::string::npos) compare(body.insert(quote + 1, std::string(1024, 'a')));
  return 0;
}
