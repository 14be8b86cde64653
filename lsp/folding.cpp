// Folding ranges: each block over more than one line, and each comment,
// or run of comments on lines one after another, over more than one line.
#include "lsp/comments.h"
#include "lsp/features.h"
#include "lsp/params.h"

namespace {

json folding(std::uint32_t first, std::uint32_t last, const char* kind) {
  json range = {{"startLine", first}, {"endLine", last}};
  if (kind != nullptr) range["kind"] = kind;
  return range;
}

// The line of the last byte of [begin, end).
std::uint32_t last_line(const document& d, std::uint64_t begin, std::uint64_t end) {
  return d.lines.position_of(end > begin ? end - 1 : end).line;
}

}  // namespace

json folding_ranges(session& s, const json& params) {
  const document& d = document_of(s, params);
  json ranges = json::array();
  for (const block& b : d.described().description.blocks) {
    std::uint32_t first = d.lines.position_of(b.span.begin).line;
    std::uint32_t last = last_line(d, b.span.begin, b.span.end);
    if (last > first) ranges.push_back(folding(first, last, nullptr));
  }
  std::vector<byte_range> found = comments(d.text);
  for (std::size_t i = 0; i < found.size();) {
    std::uint32_t first = d.lines.position_of(found[i].begin).line;
    std::uint32_t last = last_line(d, found[i].begin, found[i].end);
    for (++i; i < found.size() && d.lines.position_of(found[i].begin).line == last + 1; ++i)
      last = last_line(d, found[i].begin, found[i].end);
    if (last > first) ranges.push_back(folding(first, last, "comment"));
  }
  return ranges;
}
