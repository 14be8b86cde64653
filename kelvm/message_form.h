// A message form: a message's text with "{}" for each of its variable
// parts, as the lists of forms write them (kelvm/option_messages.def,
// runner/kelrun_messages.def). Filling one is said here once, for the
// machine's messages and for kelrun's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `text` with each "{}" replaced by the next of `parts` (a part left over
// is dropped, a missing one is empty).
inline std::string filled_form(std::string_view text, const std::vector<std::string>& parts) {
  constexpr std::string_view hole = "{}";
  std::string out;
  std::size_t next = 0;
  for (std::size_t at = text.find(hole); at != std::string_view::npos; at = text.find(hole)) {
    out += text.substr(0, at);
    if (next < parts.size()) out += parts[next++];
    text.remove_prefix(at + hole.size());
  }
  return out += text;
}
