#include "lsp/comments.h"

#include "lsp/scanner_match.h"

namespace {

// The rule the scanner skips a blank with: the one skipped rule that is
// white space, not a comment.
const scanner_rule* white_space_rule() {
  static const scanner_rule* const rule = match_at(" ", 0).rule;
  return rule;
}

}  // namespace

std::vector<byte_range> comments(std::string_view source) {
  std::vector<byte_range> found;
  scan_whole(source, [&](std::uint64_t begin, const scanner_match& m) {
    if (m.rule != nullptr && m.rule->action == rule_action::skip && m.rule != white_space_rule())
      found.push_back({begin, m.end});
  });
  return found;
}
