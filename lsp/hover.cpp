// Hover: what the name under the cursor is, by the declaration the
// compiler resolved it to, and where that declaration lives.
#include "lsp/features.h"
#include "lsp/names.h"
#include "lsp/params.h"
#include "lsp/summaries.h"

json hover(session& s, const json& params) {
  const document& d = document_of(s, params);
  auto found = name_at(d.described.description, offset_at(d, params));
  if (!found || !found->declaration) return nullptr;
  const program_description& program = d.described.description;
  list_index declaration = *found->declaration;
  std::string text =
      "`" + what_it_is(program, declaration, d.text) + "`\n\n" + where_it_lives(program, declaration, d.text);
  if (program.declarations[declaration].kind == declaration_kind::procedure)
    text += "\n\n" + variables_of(program, declaration, d.text);
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", range_json(d, found->name)}};
}
