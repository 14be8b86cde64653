/*
 * Turns a file URI into a path in one pass, giving up with no path at the first thing it cannot
 * accept.
 */
#include "lsp/file_uris.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> file_path_of(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.size() < scheme.size()) return std::nullopt;
  // Setting bit 0x20 lowers an ASCII letter, so 'F' (0x46) matches 'f' (0x66); only the four
  // letters are treated so.
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (static_cast<char>(uri[i] | (i < 4 ? 0x20 : 0)) != scheme[i]) return std::nullopt;  // FILE: too
  std::string_view rest = uri.substr(scheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string path;
  // Starts at the slash itself, so the path stays absolute.
  for (std::size_t i = slash; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '?' || c == '#' || c == '\0') return std::nullopt;
    if (c != '%') {
      path += c;
      continue;
    }
    // Both digits must be there before they are read; "%41" gives 4 * 16 + 1 = 65, 'A'.
    if (i + 2 >= rest.size()) return std::nullopt;
    int high = hex_value(rest[i + 1]), low = hex_value(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}
