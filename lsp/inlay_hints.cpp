// Inlay hints: after each use of a variable, the address the compiler
// wrote for it (LOAD 1 2, STO 1 2: level difference and offset, shown
// ⟨1,2⟩); after each use of a constant, its value (LIT 10: "= 10"). Read
// from the program text by the description's lines, so each compiler's
// own addressing shows. Off when the client sets kel.inlayHints false.
#include <algorithm>
#include <string>
#include <utility>

#include "lsp/code_lines.h"
#include "lsp/features.h"
#include "lsp/params.h"

namespace {

// The hint for a use, from the line it became; empty if none.
std::string label_for(const declaration& declared, std::string_view line) {
  std::string operands(operands_of(line));
  if (operands.empty()) return "";
  if (declared.kind == declaration_kind::constant) return "= " + operands;
  if (declared.kind != declaration_kind::variable) return "";
  std::size_t gap = operands.find(' ');
  if (gap == std::string::npos) return "";
  return "\u27e8" + operands.substr(0, gap) + "," + operands.substr(gap + 1) + "\u27e9";
}

}  // namespace

json inlay_hints(session& s, const json& params) {
  const document& d = document_of(s, params);
  if (!s.inlay_hints) return json::array();
  const json& range = member(params, "range");
  std::uint64_t first = offset_at(d, {{"position", member(range, "start")}});
  std::uint64_t last = offset_at(d, {{"position", member(range, "end")}});
  const program_description& program = d.described().description;
  std::vector<std::string_view> lines = program_lines(d.described());
  std::vector<std::pair<std::uint64_t, std::string>> found;  // in the program text's order
  for (std::size_t i = 0; i < program.lines.size() && i < lines.size(); ++i) {
    std::optional<list_index> use = program.lines[i].use();
    if (!use) continue;
    const name_use& used = program.uses[*use];
    if (!used.declaration || used.name.end < first || used.name.end > last) continue;
    std::string label = label_for(program.declarations[*used.declaration], lines[i]);
    if (label.empty()) continue;
    found.emplace_back(used.name.end, std::move(label));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json hints = json::array();
  for (auto& [at, label] : found)
    hints.push_back({{"position", position_json(d, at)}, {"label", std::move(label)}, {"paddingLeft", true}});
  return hints;
}
