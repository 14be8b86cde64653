#include "kelfmt/gaps.h"

#include <algorithm>

#include "frontend/scanner_match.h"

namespace {

// The scanner's two comment rules, as it matches a comment of each form.
const scanner_rule* line_comment_rule() {
  static const scanner_rule* const rule = match_at("//\n", 0).rule;
  return rule;
}
const scanner_rule* block_comment_rule() {
  static const scanner_rule* const rule = match_at("/**/", 0).rule;
  return rule;
}

int newlines_in(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Of the skipped matches between two tokens, the scanner's comment rules
// tell the comments; the rest are blanks.
gap gap_between(std::string_view source, std::uint64_t begin, std::uint64_t end) {
  gap found;
  int newlines = 0;
  std::uint64_t at = begin;
  while (at < end) {
    scanner_match m = match_at(source, at);
    std::uint64_t stop = std::min(m.end, end);
    std::string_view text = source.substr(at, stop - at);
    bool line_comment = m.rule == line_comment_rule();
    if (!line_comment && m.rule != block_comment_rule()) {
      newlines += newlines_in(text);
    } else {
      found.comments.push_back({at, stop, newlines, line_comment});
      newlines = line_comment ? 1 : 0;
    }
    at = stop;
  }
  found.newlines_after = newlines;
  return found;
}

int first_token_code(std::string_view source) {
  std::uint64_t at = 0;
  while (at < source.size()) {
    scanner_match m = match_at(source, at);
    if (m.rule == nullptr || m.rule->action != rule_action::skip) return m.rule ? m.rule->token : 0;
    at = m.end;
  }
  return 0;
}
