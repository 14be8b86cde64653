// Hover: what the name under the cursor is, by the declaration the
// compiler resolved it to, and where that declaration lives; and for any
// token, the instructions it became.
#include "lsp/code_lines.h"
#include "lsp/features.h"
#include "lsp/names.h"
#include "lsp/params.h"
#include "lsp/summaries.h"

json hover(session& s, const json& params) {
  const document& d = document_of(s, params);
  std::uint64_t offset = offset_at(d, params);
  auto found = name_at(d.described.description, offset);
  std::optional<source_span> token = code_token_at(d.described, offset);
  if (found) token = found->name;
  std::string text;
  if (found && found->declaration) {
    const program_description& program = d.described.description;
    list_index declaration = *found->declaration;
    text = "`" + what_it_is(program, declaration, d.text) + "`\n\n" + where_it_lives(program, declaration, d.text);
    if (program.declarations[declaration].kind == declaration_kind::procedure)
      text += "\n\n" + variables_of(program, declaration, d.text);
  }
  // What the token became, from the program text (code_lines.h).
  std::string instructions = token ? instructions_block(d.described, *token) : "";
  if (!instructions.empty()) text += (text.empty() ? "" : "\n\n") + instructions;
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", range_json(d, *token)}};
}
