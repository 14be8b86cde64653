// libFuzzer entry point for kel-lsp's message handling: each input is the
// byte stream a client sends after initialize (which the harness sends
// first), read through the server's framing and answered as the program
// answers it. The stream comes in pieces, as from a pipe: the byte at
// which a piece begins chooses its length (from one byte to all that is
// left), and the reader asks for little at a time, so that header lines,
// bodies and the buffer's compaction are cut at every kind of place.
//
// The server must take anything: no exception escapes, every message it
// writes is a JSON object of JSON-RPC 2.0, an answer (id with result or
// error) or a notification (method), and it writes no more messages than
// it has read bytes (a bad header answered again and again would). A
// broken promise traps.
#include <algorithm>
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

// The length of the piece that begins with `byte`.
std::size_t piece_length(unsigned char byte) {
  constexpr std::size_t lengths[] = {1, 2, 3, 5, 16, 61, 4097, SIZE_MAX};
  return lengths[byte % 8];
}

// Small reads cross the buffer's compaction every few messages.
constexpr std::size_t read_size = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string stream = framed(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
  std::size_t first = stream.size();
  stream.append(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  std::size_t piece_end = first;  // the harness's initialize comes whole
  message_reader reader(
      [&](char* into, std::size_t room) {
        if (at == piece_end && at < stream.size())
          piece_end = at + std::min(piece_length(static_cast<unsigned char>(stream[at])), stream.size() - at);
        std::size_t given = std::min(room, piece_end - at);
        std::memcpy(into, stream.data() + at, given);
        at += given;
        return given;
      },
      1 << 20, read_size);
  std::size_t written = 0;
  server serving(nullptr, [&](const std::string& body, const std::string&) {
    check(body);
    if (++written > at + 4) fail("more messages written than bytes read", body);
  });
  for (;;) {
    frame next = reader.next();
    if (next.status == frame_status::end) break;
    serving.receive(next);
    if (serving.done()) break;
  }
  return 0;
}
