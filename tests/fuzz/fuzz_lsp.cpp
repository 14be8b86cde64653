// libFuzzer entry point for kel-lsp's message handling: each input is the
// byte stream a client sends after initialize (which the harness sends
// first), read through the server's framing and answered as the program
// answers it. The server must take anything: no exception escapes, and
// every message it writes is a JSON object of JSON-RPC 2.0, an answer
// (id with result or error) or a notification (method). A broken promise
// traps.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "lsp/server.h"
#include "lsp/transport.h"

namespace {

[[noreturn]] void fail(const char* broken, const std::string& body) {
  std::fprintf(stderr, "kel-lsp: %s: %.200s\n", broken, body.c_str());
  __builtin_trap();
}

void check(const std::string& body) {
  nlohmann::json sent = nlohmann::json::parse(body, nullptr, false);
  if (sent.is_discarded() || !sent.is_object()) fail("a message written is not a JSON object", body);
  if (sent.value("jsonrpc", "") != "2.0") fail("a message written is not JSON-RPC 2.0", body);
  bool answer = sent.contains("id") && (sent.contains("result") != sent.contains("error"));
  bool notification = !sent.contains("id") && sent.contains("method");
  if (!answer && !notification) fail("a message written is neither an answer nor a notification", body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string stream = framed(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
  stream.append(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  message_reader reader(
      [&](char* into, std::size_t room) {
        std::size_t given = std::min(room, stream.size() - at);
        std::memcpy(into, stream.data() + at, given);
        at += given;
        return given;
      },
      1 << 20);
  server serving(nullptr, check);
  for (;;) {
    frame next = reader.next();
    if (next.status == frame_status::end) break;
    serving.receive(next);
    if (serving.done()) break;
  }
  return 0;
}
