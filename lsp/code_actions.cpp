// Code actions: for each grouping trap in the range asked about, two quick
// fixes that replace the expression, one written as the compiler groups
// it (the meaning kept, now visible; preferred) and one as ordinary
// arithmetic would group it (the meaning changed to what was likely
// meant).
#include "describe/grouping.h"
#include "lsp/features.h"
#include "lsp/grouping_warnings.h"
#include "lsp/params.h"

namespace {

json replacing(const document& d, const source_span& span, const std::string& text) {
  return {{"changes", {{d.uri, json::array({{{"range", range_json(d, span)}, {"newText", text}}})}}}};
}

json fix(const document& d, const grouping_trap& trap, const json& warning, bool keep) {
  const std::string& text = keep ? trap.as_grouped : trap.as_usual;
  std::string title = keep ? "Keep the meaning, with parentheses: " : "Change to the usual grouping: ";
  return {{"title", title + text},
          {"kind", "quickfix"},
          {"diagnostics", json::array({warning})},
          {"isPreferred", keep},
          {"edit", replacing(d, trap.expression, text)}};
}

}  // namespace

json code_actions(session& s, const json& params) {
  const document& d = document_of(s, params);
  const json& range = member(params, "range");
  auto offset = [&](const char* end) {
    json at = {{"position", member(range, end)}};
    return offset_at(d, at);
  };
  std::uint64_t begin = offset("start");
  std::uint64_t end = offset("end");
  json actions = json::array();
  json warnings = grouping_warnings(d);
  std::size_t i = 0;
  for (const grouping_trap& trap : grouping_traps(d.diagnosed().description, d.text)) {
    const json& warning = warnings[i++];
    if (trap.expression.begin > end || trap.expression.end < begin) continue;
    actions.push_back(fix(d, trap, warning, true));
    actions.push_back(fix(d, trap, warning, false));
  }
  return actions;
}
