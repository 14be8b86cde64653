#include "lsp/comments.h"

#include <cstring>

namespace {

bool is_blank(char c) { return c == '\t' || c == '\n' || c == ' ' || c == '"'; }

// The comment that begins at `at`, if one does: its end.
std::uint64_t comment_end(std::string_view source, std::uint64_t at) {
  if (at + 1 >= source.size() || source[at] != '/') return at;
  if (source[at + 1] == '/') {
    std::size_t newline = source.find('\n', at + 2);
    return newline == std::string_view::npos ? at : newline + 1;
  }
  if (source[at + 1] == '*') {
    std::size_t close = source.find("*/", at + 2);
    return close == std::string_view::npos ? at : close + 2;
  }
  return at;
}

}  // namespace

// Outside comments no token holds "//" or "/*" ("in/out" is followed by a
// letter), so every such pair that is not inside a comment begins one.
std::vector<byte_range> comments(std::string_view source) {
  std::vector<byte_range> found;
  std::uint64_t at = 0;
  while (at < source.size()) {
    std::uint64_t end = comment_end(source, at);
    if (end == at) {
      ++at;
      continue;
    }
    found.push_back({at, end});
    at = end;
  }
  return found;
}

std::uint64_t first_token(std::string_view source) {
  std::uint64_t at = 0;
  while (at < source.size()) {
    if (is_blank(source[at])) {
      ++at;
      continue;
    }
    std::uint64_t end = comment_end(source, at);
    if (end == at) break;
    at = end;
  }
  return at;
}
