// The refusals of the reader of options kelvm and kelrun share, each
// written from its form in one list (kelvm/option_messages.def), so that
// the index of messages has an entry for each.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/text.h"

enum class option_message {
#define KELVM_OPTION(form, text) form,
#include "kelvm/option_messages.def"
};

inline constexpr std::string_view option_message_texts[] = {
#define KELVM_OPTION(form, text) text,
#include "kelvm/option_messages.def"
};

inline constexpr std::size_t option_message_count = std::size(option_message_texts);

constexpr std::string_view form_text(option_message form) {
  return option_message_texts[static_cast<std::size_t>(form)];
}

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

template <class... T>
std::string message_text(option_message form, const T&... parts) {
  return filled_form(form_text(form), {cat(parts)...});
}
