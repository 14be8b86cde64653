// Document symbols: the block tree. The in/out header with its variables,
// then the main block's constants, variables and procedures, each
// procedure with its own, nested. A declaration the compiler refused
// (already declared) is left out: it was entered nowhere.
#include <algorithm>

#include "lsp/features.h"
#include "lsp/params.h"
#include "lsp/scanner_match.h"
#include "lsp/summaries.h"

namespace {

// SymbolKind
constexpr int module_symbol = 2;
constexpr int function_symbol = 12;
constexpr int variable_symbol = 13;
constexpr int constant_symbol = 14;

// Declared ahead because it and symbol() call each other: a block's symbols include its
// procedures, and a procedure's children are the symbols of its own block. The recursion goes as
// deep as procedures are nested.
json symbols_of_block(const document& d, list_index block);

json symbol(const document& d, list_index declaration) {
  const program_description& program = d.described().description;
  const struct declaration& decl = program.declarations[declaration];
  // Whatever is neither a variable nor a constant is shown as a function.
  int kind = decl.kind == declaration_kind::variable   ? variable_symbol
             : decl.kind == declaration_kind::constant ? constant_symbol
                                                       : function_symbol;
  // The range starts as the name alone and is widened to take in the body, since the protocol
  // requires selectionRange to lie inside range. A name at [10, 13) with a body at [15, 40) gives
  // [10, 40).
  source_span whole = decl.name;
  if (decl.body) {
    const source_span& body = program.blocks[*decl.body].span;
    whole.begin = std::min(whole.begin, body.begin);
    whole.end = std::max(whole.end, body.end);
  }
  json made = {{"name", decl.name.text(d.text)},
               {"detail", what_it_is(program, declaration, d.text)},
               {"kind", kind},
               {"range", range_json(d, whole)},
               {"selectionRange", range_json(d, decl.name)}};
  if (decl.body) made["children"] = symbols_of_block(d, *decl.body);
  return made;
}

// Gathers the block's three lists, which are kept by kind, into one.
json symbols_of_block(const document& d, list_index block) {
  const program_description& program = d.described().description;
  const struct block& b = program.blocks[block];
  std::vector<list_index> declared;
  for (const auto* list : {&b.constants, &b.variables, &b.procedures})
    for (list_index i : *list)
      if (!program.declarations[i].refused) declared.push_back(i);
  // Puts the kinds back into source order, by where each name begins.
  std::sort(declared.begin(), declared.end(), [&](list_index x, list_index y) {
    return program.declarations[x].name.begin < program.declarations[y].name.begin;
  });
  json symbols = json::array();
  for (list_index i : declared) symbols.push_back(symbol(d, i));
  return symbols;
}

json header_symbol(const document& d) {
  const program_description& program = d.described().description;
  json variables = json::array();
  for (list_index i : program.header) variables.push_back(symbol(d, i));
  std::uint64_t begin = first_token(d.text).begin;
  // The six bytes of "in/out", cut at the end of the text so that the span never runs past it.
  source_span keyword{begin, std::min<std::uint64_t>(begin + 6, d.text.size())};
  // The header reaches to the end of its last variable's name; the max below keeps the keyword
  // inside the range.
  std::uint64_t end = program.header.empty() ? keyword.end : program.declarations[program.header.back()].name.end;
  return {{"name", "in/out"},
          {"kind", module_symbol},
          {"range", range_json(d, begin, std::max(end, keyword.end))},
          {"selectionRange", range_json(d, keyword)},
          {"children", variables}};
}

}  // namespace

json document_symbols(session& s, const json& params) {
  const document& d = document_of(s, params);
  const program_description& program = d.described().description;
  json symbols = json::array();
  if (!program.header.empty()) symbols.push_back(header_symbol(d));
  // Block 0 is the main block, so there must be one before it is indexed; a header alone is still
  // returned.
  if (program.blocks.empty()) return symbols;
  for (json& made : symbols_of_block(d, 0)) symbols.push_back(std::move(made));
  return symbols;
}
