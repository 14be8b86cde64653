// What the server and its features share about the protocol: the error
// codes of its answers, and the exception a feature throws to answer a
// request with one of them.
#pragma once

#include <stdexcept>
#include <string>

// The codes of JSON-RPC and of the language server protocol that this
// server answers with.
enum class error_code : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  internal_error = -32603,
  server_not_initialized = -32002,
  request_failed = -32803,
};

// Thrown by a feature to answer its request with an error. A notification
// has no answer: the server drops the error.
struct request_error : std::runtime_error {
  error_code code;
  request_error(error_code c, const std::string& message) : std::runtime_error(message), code(c) {}
};

inline request_error invalid_params(const std::string& message) {
  return request_error(error_code::invalid_params, message);
}
