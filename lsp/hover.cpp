// Hover: what the name under the cursor is, by the declaration the
// compiler resolved it to, and where that declaration lives; for any
// token, the instructions it became; and, for each diagnostic whose range
// holds the place, its entry of the index of messages (as kelrun --why
// prints it), found by the diagnostic's code: the diagnostics are the
// ones published, so the hover and the list of problems never disagree.
#include <set>

#include "lsp/code_lines.h"
#include "lsp/features.h"
#include "lsp/names.h"
#include "lsp/params.h"
#include "lsp/summaries.h"
#include "messages/message_index.h"

namespace {

text_position position_of(const json& place) {
  return {place["line"].get<std::uint32_t>(), place["character"].get<std::uint32_t>()};
}

bool before(text_position a, text_position b) {
  return a.line < b.line || (a.line == b.line && a.character < b.character);
}

// A range holds the places from its start up to its end, its end left out;
// an empty range holds its one place.
bool holds(const json& range, text_position at) {
  text_position start = position_of(range["start"]), end = position_of(range["end"]);
  if (before(at, start)) return false;
  return before(at, end) || (!before(start, end) && !before(start, at));
}

// The entries of the diagnostics at `at`, each once, in the diagnostics'
// order; `range` becomes the first such diagnostic's range.
std::string entries_at(const document& d, text_position at, json& range) {
  std::string text;
  std::set<std::string> shown;
  for (const json& diagnostic : diagnostics_of(d)) {
    if (!diagnostic.contains("code") || !holds(diagnostic["range"], at)) continue;
    const message_entry* entry = message_entry_named(diagnostic["code"].get<std::string>());
    if (entry == nullptr || !shown.insert(entry->id).second) continue;
    if (range.is_null()) range = diagnostic["range"];
    text += (text.empty() ? "" : "\n\n") + ("```\n" + entry_text(*entry) + "```");
  }
  return text;
}

}  // namespace

json hover(session& s, const json& params) {
  const document& d = document_of(s, params);
  std::uint64_t offset = offset_at(d, params);
  auto found = name_at(d.described().description, offset);
  std::optional<source_span> token = code_token_at(d.described(), offset);
  if (found) token = found->name;
  std::string text;
  if (found && found->declaration) {
    const program_description& program = d.described().description;
    list_index declaration = *found->declaration;
    text = "`" + what_it_is(program, declaration, d.text) + "`\n\n" + where_it_lives(program, declaration, d.text);
    if (program.declarations[declaration].kind == declaration_kind::procedure)
      text += "\n\n" + variables_of(program, declaration, d.text);
  }
  // What the token became, from the program text (code_lines.h).
  std::string instructions = token ? instructions_block(d.described(), *token) : "";
  if (!instructions.empty()) text += (text.empty() ? "" : "\n\n") + instructions;
  json range = token ? range_json(d, *token) : json();
  std::string entries = entries_at(d, d.lines.position_of(offset), range);
  if (!entries.empty()) text += (text.empty() ? "" : "\n\n") + entries;
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", range}};
}
