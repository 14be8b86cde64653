// Runs the built kel-lsp on a scripted session and reads what it wrote.
// Expected messages are written as JSON and compared as the bytes the
// server must write: each one dumped compactly with its keys in order (as
// the server writes them) and framed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/run.h"

using nlohmann::json;

std::string framed(const json& message);
std::string framed_all(const std::vector<json>& messages);

json request(int id, const std::string& method, json params);
json notification(const std::string& method, json params);
json initialize_request(json capabilities = json::object(), json options = nullptr);
// The answer to initialize_request, utf-16 or utf-8, with the capabilities
// the server offers (lsp/server.h); capabilities_test.cpp checks that each
// is answered.
json initialize_answer(int id, const std::string& encoding = "utf-16");
// The messages of a framed stream, in order.
std::vector<json> messages_of(const std::string& stream);
json open_notification(const std::string& uri, const std::string& text, int version = 1);
json diagnostics_notification(const std::string& uri, json diagnostics, int version = 1);
json result_answer(int id, json result);
json error_answer(json id, int code, const std::string& message);
// shutdown (as request `id`) and exit, and the answer to shutdown.
std::vector<json> shutdown_and_exit(int id);

run_result run_server(const std::string& input, const std::vector<std::string>& args = {});

// Places in an ASCII source, found by text: the `nth` (from 0) occurrence
// of `text`, as a protocol position, range or location.
json position_of(std::string_view source, std::string_view text, int nth = 0, std::size_t plus = 0);
json range_of(std::string_view source, std::string_view text, int nth = 0);
// The `length` bytes `plus` bytes into the `nth` occurrence of `context`.
json range_in(std::string_view source, std::string_view context, std::size_t plus, std::size_t length, int nth = 0);
json location_of(const std::string& uri, std::string_view source, std::string_view text, int nth = 0);
