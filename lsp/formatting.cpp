// Formatting: kelfmt's text (kelfmt/format.h), sent as the changed runs of
// lines, so that the editor keeps its marks on the lines left alone. A
// range is formatted as a part of the whole: only the runs that meet it
// are sent. A source with a lexical or syntax error is left as it is (its
// diagnostics say why): no edit. The client's options (tab size, spaces)
// play no part: there is one style.
#include "kelfmt/format.h"
#include "kelfmt/line_diff.h"
#include "lsp/features.h"
#include "lsp/params.h"

namespace {

// The edits for the runs of changed lines that meet bytes [first, last].
json edits(const document& d, std::uint64_t first, std::uint64_t last) {
  json found = json::array();
  format_outcome formatted = format_source(d.text);
  if (!formatted.formatted) return found;
  for (const line_change& change : line_changes(d.text, formatted.text)) {
    if (change.end < first || change.begin > last) continue;
    found.push_back({{"range", range_json(d, change.begin, change.end)}, {"newText", change.text}});
  }
  return found;
}

}  // namespace

json formatting(session& s, const json& params) {
  const document& d = document_of(s, params);
  return edits(d, 0, d.text.size());
}

json range_formatting(session& s, const json& params) {
  const document& d = document_of(s, params);
  const json& range = member(params, "range");
  std::uint64_t first = offset_at(d, {{"position", member(range, "start")}});
  std::uint64_t last = offset_at(d, {{"position", member(range, "end")}});
  if (last < first) std::swap(first, last);
  return edits(d, first, last);
}
