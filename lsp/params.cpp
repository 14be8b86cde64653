/*
 * Checks request parameters on the way in and builds protocol ranges on the way out. The typed
 * accessors go through member, which goes through optional_member, so a wrong shape at any step
 * throws invalid_params. document_of and offset_at use them to reach an open document and a byte
 * in it; the *_json functions turn byte offsets back into positions through the document's line
 * index.
 */
#include "lsp/params.h"

const json& member(const json& object, std::string_view key) {
  const json* found = optional_member(object, key);
  if (found == nullptr) throw invalid_params("\"" + std::string(key) + "\" is missing");
  return *found;
}

const json* optional_member(const json& object, std::string_view key) {
  if (!object.is_object()) throw invalid_params("an object was expected where \"" + std::string(key) + "\" is read");
  auto found = object.find(key);
  // An explicit null counts as absent, so member reports it as missing.
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::string string_member(const json& object, std::string_view key) {
  const json& value = member(object, key);
  if (!value.is_string()) throw invalid_params("\"" + std::string(key) + "\" is not a string");
  return value.get<std::string>();
}

std::uint32_t unsigned_member(const json& object, std::string_view key) {
  const json& value = member(object, key);
  // The range is tested at 64 bits because the read below would cut a larger value down:
  // 4294967295 passes, 4294967296 and -1 throw.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX)
    throw invalid_params("\"" + std::string(key) + "\" is not an unsigned 32-bit integer");
  return value.get<std::uint32_t>();
}

const document& document_of(const session& s, const json& params) {
  std::string uri = string_member(member(params, "textDocument"), "uri");
  const document* found = s.documents.find(uri);
  if (found == nullptr) throw invalid_params("the document " + uri + " is not open");
  return *found;
}

std::uint64_t offset_at(const document& d, const json& params) {
  const json& position = member(params, "position");
  text_position at{unsigned_member(position, "line"), unsigned_member(position, "character")};
  // offset_of would clamp too large a line to the last one, so it is refused here: with 3 lines, 2
  // is accepted and 3 throws.
  if (at.line >= d.lines.line_count())
    throw invalid_params("line " + std::to_string(at.line) + " is past the end of the document (" +
                         std::to_string(d.lines.line_count()) + " lines)");
  return d.lines.offset_of(at);
}

json position_json(const document& d, std::uint64_t offset) {
  text_position at = d.lines.position_of(offset);
  return {{"line", at.line}, {"character", at.character}};
}

json range_json(const document& d, std::uint64_t begin, std::uint64_t end) {
  return {{"start", position_json(d, begin)}, {"end", position_json(d, end)}};
}

json range_json(const document& d, const source_span& span) { return range_json(d, span.begin, span.end); }

json location_json(const document& d, const source_span& span) {
  return {{"uri", d.uri}, {"range", range_json(d, span)}};
}
