// An answer written as JSON text as it is made, for the answers that grow
// with the document (a location for every use of a name): a tree of
// nested objects for each location costs many times the text itself. The
// text is what the JSON library would write for the same answer, members
// in the same order, so that a client sees no difference.
#pragma once

#include <string>
#include <string_view>

#include "describe/description.h"
#include "lsp/documents.h"

struct json_text {
  std::string text;
};

// A string, escaped as the JSON library escapes it (a byte that is not
// UTF-8 becomes U+FFFD).
void put_string(std::string& out, std::string_view text);
// {"end":{"character":C,"line":L},"start":{...}}, with `before` and
// `after` around it (the rest of a location or an edit, appended with it);
// `near` as for line_index::position_of, for ranges taken in document
// order.
void put_range(std::string& out, const document& d, const source_span& span, std::uint32_t& near,
               std::string_view before = {}, std::string_view after = {});
// The most bytes put_range writes for a range of `d` (without the text
// around it), so that an answer of many is made to size at once: one that
// grows by doubling holds both its old and new copies as it grows.
std::size_t most_range_bytes(const document& d);
// Room for what goes around an answer made to size: its end, the
// response's members before it and the message's header.
constexpr std::size_t room_around_an_answer = 256;
