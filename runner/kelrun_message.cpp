#include "runner/kelrun_message.h"

#include <cstdio>

namespace {

constexpr std::string_view hole = "{}";

// Whether `text` is `pattern` from its start, a hole standing for one or
// more bytes that are not a line feed.
bool matches(std::string_view pattern, std::string_view text) {
  std::size_t at = pattern.find(hole);
  if (at == std::string_view::npos) return pattern == text;
  if (!text.starts_with(pattern.substr(0, at))) return false;
  std::string_view rest = pattern.substr(at + hole.size());
  text.remove_prefix(at);
  for (std::size_t n = 1; n <= text.size() && text[n - 1] != '\n'; ++n)
    if (matches(rest, text.substr(n))) return true;
  return false;
}

}  // namespace

bool is_of_pattern(std::string_view pattern, std::string_view text) { return matches(pattern, text); }

bool is_of_form(kelrun_message form, std::string_view text) { return matches(form_text(form), text); }

void write_message_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }
