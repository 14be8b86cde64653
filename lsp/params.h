// A message's parameters, read and written. Each accessor checks what it
// reads and throws an InvalidParams error (lsp/protocol.h) that says what
// was wrong: a request is answered with it, a notification's is a line on
// standard error (lsp/server.h). The writers turn byte offsets into the
// protocol's places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/session.h"

const json& member(const json& object, std::string_view key);
const json* optional_member(const json& object, std::string_view key);
std::string string_member(const json& object, std::string_view key);
std::uint32_t unsigned_member(const json& object, std::string_view key);

// The open document that params.textDocument.uri names.
const document& document_of(const session& s, const json& params);
// params.position as a byte offset; its line must exist.
std::uint64_t offset_at(const document& d, const json& params);

// Places as the protocol writes them, from byte offsets into the
// document's text: lines from 0, characters in the encoding the session
// agreed on (lsp/positions.h).
json position_json(const document& d, std::uint64_t offset);
json range_json(const document& d, std::uint64_t begin, std::uint64_t end);
json range_json(const document& d, const source_span& span);
json location_json(const document& d, const source_span& span);
