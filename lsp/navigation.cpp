// Definition, references and highlights: the declaration a name resolved
// to and the uses that resolved to it, as the compiler resolved them, so
// that a name hidden by an inner declaration (kelc) or found in a block
// that does not contain it (kelc-proc) goes where the compiler went.
#include "lsp/features.h"
#include "lsp/names.h"
#include "lsp/params.h"

namespace {

// The declaration the name at params.position stands for, if any.
std::optional<list_index> declaration_at(const document& d, const json& params) {
  auto found = name_at(d.described().description, offset_at(d, params));
  if (!found) return {};
  return found->declaration;
}

}  // namespace

json definition(session& s, const json& params) {
  const document& d = document_of(s, params);
  auto declaration = declaration_at(d, params);
  if (!declaration) return nullptr;
  return location_json(d, d.described().description.declarations[*declaration].name);
}

json_text references(session& s, const json& params) {
  const document& d = document_of(s, params);
  auto declaration = declaration_at(d, params);
  if (!declaration) return {"null"};
  bool with_declaration = false;
  if (const json* context = optional_member(params, "context")) {
    const json* include = optional_member(*context, "includeDeclaration");
    if (include != nullptr && !include->is_boolean()) throw invalid_params("\"includeDeclaration\" is not a boolean");
    with_declaration = include != nullptr && include->get<bool>();
  }
  // What follows each range: the same for every location.
  std::string after = ",\"uri\":";
  put_string(after, d.uri);
  after += '}';
  std::vector<occurrence> places = occurrences(d.described().description, *declaration);
  constexpr std::string_view first = "{\"range\":", next = ",{\"range\":";
  json_text found{"["};
  found.text.reserve(places.size() * (next.size() + most_range_bytes(d) + after.size()) + room_around_an_answer);
  std::uint32_t near = 0;
  for (const occurrence& o : places) {
    if (!with_declaration && o.kind == occurrence_kind::declaration) continue;
    put_range(found.text, d, o.name, near, found.text.size() == 1 ? first : next, after);
  }
  found.text += ']';
  return found;
}

json document_highlight(session& s, const json& params) {
  const document& d = document_of(s, params);
  auto declaration = declaration_at(d, params);
  if (!declaration) return nullptr;
  // DocumentHighlightKind: Text 1, Read 2, Write 3.
  json found = json::array();
  for (const occurrence& o : occurrences(d.described().description, *declaration)) {
    int kind = o.kind == occurrence_kind::declaration ? 1 : o.kind == occurrence_kind::read ? 2 : 3;
    found.push_back({{"range", range_json(d, o.name)}, {"kind", kind}});
  }
  return found;
}
