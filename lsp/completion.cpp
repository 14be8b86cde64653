// Completion: the names visible at the cursor, by the compiler's rules,
// then the keywords. kelc sees the names of the blocks around the cursor,
// an inner one hiding an outer one of the same name; kelc-proc's one table
// and kelc-basic's one block hold every name declared before the cursor.
#include <set>

#include "lsp/features.h"
#include "lsp/keywords.h"
#include "lsp/params.h"
#include "lsp/summaries.h"

namespace {

// CompletionItemKind
constexpr int function_item = 3;
constexpr int variable_item = 6;
constexpr int keyword_item = 14;
constexpr int constant_item = 21;

// The innermost block whose text holds `offset`; the main block if none.
list_index block_at(const program_description& program, std::uint64_t offset) {
  list_index found = 0;
  for (list_index i = 0; i < program.blocks.size(); ++i) {
    const source_span& span = program.blocks[i].span;
    bool holds = span.begin <= offset && (offset <= span.end || !program.blocks[i].complete);
    if (holds && span.begin >= program.blocks[found].span.begin) found = i;
  }
  return found;
}

bool declared_before(const declaration& d, std::uint64_t offset) { return !d.refused && d.name.end <= offset; }

// kelc: the blocks from the innermost out, then the header.
std::vector<list_index> visible_in_blocks(const program_description& program, std::uint64_t offset,
                                          std::string_view source) {
  std::vector<list_index> visible;
  std::set<std::string_view> seen;
  auto add = [&](list_index i) {
    const declaration& d = program.declarations[i];
    if (declared_before(d, offset) && seen.insert(d.name.text(source)).second) visible.push_back(i);
  };
  std::optional<list_index> block = block_at(program, offset);
  while (block) {
    const struct block& b = program.blocks[*block];
    for (const auto* list : {&b.constants, &b.variables, &b.procedures})
      for (list_index i : *list) add(i);
    block = b.parent;
  }
  for (list_index i : program.header) add(i);
  return visible;
}

std::vector<list_index> visible_in_one_table(const program_description& program, std::uint64_t offset) {
  std::vector<list_index> visible;
  for (list_index i = 0; i < program.declarations.size(); ++i)
    if (declared_before(program.declarations[i], offset)) visible.push_back(i);
  return visible;
}

}  // namespace

json completion(session& s, const json& params) {
  const document& d = document_of(s, params);
  std::uint64_t offset = offset_at(d, params);
  const program_description& program = d.described.description;
  json items = json::array();
  if (!program.blocks.empty()) {
    auto visible = &d.chosen == &kelc_compiler ? visible_in_blocks(program, offset, d.text)
                                               : visible_in_one_table(program, offset);
    for (list_index i : visible) {
      const declaration& decl = program.declarations[i];
      int kind = decl.kind == declaration_kind::variable   ? variable_item
                 : decl.kind == declaration_kind::constant ? constant_item
                                                           : function_item;
      items.push_back({{"label", decl.name.text(d.text)}, {"kind", kind}, {"detail", what_it_is(program, i, d.text)}});
    }
  }
  bool basic = &d.chosen == &kelc_basic_compiler;
  for (std::string_view keyword : keywords()) {
    if (basic && (keyword == "proc" || keyword == "in/out")) continue;  // not in kelc-basic's grammar
    items.push_back({{"label", keyword}, {"kind", keyword_item}});
  }
  return items;
}
