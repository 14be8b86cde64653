/*
 * Builds protocol messages as JSON, frames them into one byte stream, runs kel-lsp on it and gives
 * the expected answers in the same form. A test joins its messages with framed or framed_all,
 * passes them to run_server, and compares the output as bytes or splits it with messages_of. The
 * position helpers turn a piece of source text into the coordinates that a request or an expected
 * answer needs.
 */
#include "tests/lsp/lsp_session.h"

#include <algorithm>
#include <stdexcept>

#include "lsp/server.h"

// The length counts the bytes of the dumped body, so the dump comes first: an empty object gives a
// Content-Length of 2.
std::string framed(const json& message) {
  std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string framed_all(const std::vector<json>& messages) {
  std::string all;
  for (const json& message : messages) all += framed(message);
  return all;
}

json request(int id, const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json notification(const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

json initialize_request(json capabilities, json options) {
  json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(capabilities)}};
  // Null options leave the member out altogether instead of sending it as null.
  if (!options.is_null()) params["initializationOptions"] = std::move(options);
  return request(1, "initialize", params);
}

json initialize_answer(int id, const std::string& encoding) {
  json offered = capabilities(encoding == "utf-8" ? position_encoding::utf8 : position_encoding::utf16);
  return result_answer(id,
                       {{"capabilities", offered}, {"serverInfo", {{"name", "kel-lsp"}, {"version", KELC_VERSION}}}});
}

json open_notification(const std::string& uri, const std::string& text, int version) {
  return notification("textDocument/didOpen",
                      {{"textDocument", {{"uri", uri}, {"languageId", "kel"}, {"version", version}, {"text", text}}}});
}

json diagnostics_notification(const std::string& uri, json diagnostics, int version) {
  return notification("textDocument/publishDiagnostics",
                      {{"uri", uri}, {"version", version}, {"diagnostics", std::move(diagnostics)}});
}

json result_answer(int id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

// The id is JSON, not an int, because it can also be a string, or null where the message's own id
// could not be read.
json error_answer(json id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", {{"code", code}, {"message", message}}}};
}

std::vector<json> shutdown_and_exit(int id) {
  return {{{"jsonrpc", "2.0"}, {"id", id}, {"method", "shutdown"}}, {{"jsonrpc", "2.0"}, {"method", "exit"}}};
}

run_result run_server(const std::string& input, const std::vector<std::string>& args) {
  run_request server;
  server.program = "kel-lsp";
  server.args = args;
  server.input = input;
  return run_program(server);
}

json position_of(std::string_view source, std::string_view text, int nth, std::size_t plus) {
  std::size_t at = source.find(text);
  for (int i = 0; i < nth && at != std::string_view::npos; ++i) at = source.find(text, at + 1);
  if (at == std::string_view::npos) throw std::logic_error("not in the source: " + std::string(text));
  at += plus;
  // The search starts before the place itself, so that a newline belongs to the line it ends.
  // Offset 0 is handled apart, since the source may begin with a newline.
  std::size_t line_start = source.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string_view::npos || at == 0 ? 0 : line_start + 1;
  std::size_t line = static_cast<std::size_t>(std::count(source.begin(), source.begin() + at, '\n'));
  return {{"line", line}, {"character", at - line_start}};
}

json range_of(std::string_view source, std::string_view text, int nth) {
  return {{"start", position_of(source, text, nth)}, {"end", position_of(source, text, nth, text.size())}};
}

json range_in(std::string_view source, std::string_view context, std::size_t plus, std::size_t length, int nth) {
  return {{"start", position_of(source, context, nth, plus)},
          {"end", position_of(source, context, nth, plus + length)}};
}

json location_of(const std::string& uri, std::string_view source, std::string_view text, int nth) {
  return {{"uri", uri}, {"range", range_of(source, text, nth)}};
}

// The messages of a framed stream, in order.
std::vector<json> messages_of(const std::string& stream) {
  std::vector<json> all;
  // A body runs up to the next Content-Length, whatever length its header gives, so no body may
  // hold that name.
  for (std::size_t at = stream.find("\r\n\r\n"); at != std::string::npos; at = stream.find("\r\n\r\n", at)) {
    at += 4;
    std::size_t next = stream.find("Content-Length", at);
    all.push_back(json::parse(stream.substr(at, next == std::string::npos ? std::string::npos : next - at)));
  }
  return all;
}
