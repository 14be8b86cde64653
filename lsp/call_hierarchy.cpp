// Call hierarchy for procedures, by the compiler's own resolution of each
// call: the procedure at a place (its declaration or a call of it), the
// blocks that call it (a procedure, or the main block) and the procedures
// its own block calls, each with the calls' places and where the
// procedure is declared. An item names its block by number in `data`; an
// item from before a change that no longer fits is refused.
#include <map>

#include "lsp/features.h"
#include "lsp/names.h"
#include "lsp/params.h"
#include "lsp/summaries.h"

namespace {

constexpr int function_symbol = 12;
constexpr int module_symbol = 2;

// The item for block `b`: its procedure's, or the main block's.
json item_of_block(const document& d, list_index b) {
  const program_description& program = d.described().description;
  const block& whole = program.blocks[b];
  json item = {{"uri", d.uri}, {"range", range_json(d, whole.span)}, {"data", {{"block", b}}}};
  if (!whole.procedure) {
    item["name"] = "main block";
    item["kind"] = module_symbol;
    item["selectionRange"] = range_json(d, whole.span);
    return item;
  }
  list_index declared = *whole.procedure;
  const declaration& procedure = program.declarations[declared];
  item["name"] = std::string(procedure.name.text(d.text));
  item["kind"] = function_symbol;
  item["detail"] = where_it_lives(program, declared, d.text);
  item["selectionRange"] = range_json(d, procedure.name);
  return item;
}

// The open document an item is in.
const document& document_of_item(const session& s, const json& params) {
  std::string uri = string_member(member(params, "item"), "uri");
  const document* found = s.documents.find(uri);
  if (found == nullptr) throw invalid_params("the document " + uri + " is not open");
  return *found;
}

// The block an item names, checked against the document as it is now.
list_index block_of_item(const document& d, const json& params) {
  const json& data = member(member(params, "item"), "data");
  const json* b = optional_member(data, "block");
  const std::vector<block>& blocks = d.described().description.blocks;
  if (b == nullptr || !b->is_number_unsigned() || b->get<std::uint64_t>() >= blocks.size())
    throw invalid_params("the item names no block of the document as it is now");
  return b->get<list_index>();
}

// The calls to (incoming) or from (outgoing) block `b`, grouped by the
// block at the other end, in the order first met.
json calls(const document& d, list_index b, bool incoming) {
  const program_description& program = d.described().description;
  std::map<list_index, json> ranges;
  std::vector<list_index> order;
  for (const name_use& use : program.uses) {
    if (use.role != use_role::call || !use.declaration) continue;
    std::optional<list_index> body = program.declarations[*use.declaration].body;
    if (!body) continue;
    if (incoming ? *body != b : use.block != b) continue;
    list_index other = incoming ? use.block : *body;
    if (!ranges.count(other)) order.push_back(other);
    ranges[other].push_back(range_json(d, program.place(use.name)));
  }
  json found = json::array();
  for (list_index other : order)
    found.push_back({{incoming ? "from" : "to", item_of_block(d, other)}, {"fromRanges", ranges[other]}});
  return found;
}

}  // namespace

json prepare_call_hierarchy(session& s, const json& params) {
  const document& d = document_of(s, params);
  auto found = name_at(d.described().description, offset_at(d, params));
  if (!found || !found->declaration) return nullptr;
  const declaration& declared = d.described().description.declarations[*found->declaration];
  if (declared.kind != declaration_kind::procedure || !declared.body) return nullptr;
  return json::array({item_of_block(d, *declared.body)});
}

json incoming_calls(session& s, const json& params) {
  const document& d = document_of_item(s, params);
  return calls(d, block_of_item(d, params), true);
}

json outgoing_calls(session& s, const json& params) {
  const document& d = document_of_item(s, params);
  return calls(d, block_of_item(d, params), false);
}
