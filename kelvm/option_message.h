// The refusals of the reader of options kelvm and kelrun share, each
// written from its form in one list (kelvm/option_messages.def), so that
// the index of messages has an entry for each.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/message_form.h"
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

template <class... T>
std::string message_text(option_message form, const T&... parts) {
  return filled_form(form_text(form), {cat(parts)...});
}
