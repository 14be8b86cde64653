// kelrun's own messages, each written from its form in one list
// (runner/kelrun_messages.def): the code names a form and gives its parts,
// and the index of messages has an entry for every form, so that a message
// without an entry cannot be written.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/message_form.h"
#include "kelvm/text.h"

enum class kelrun_message {
#define KELRUN_MESSAGE(form, text) form,
#include "runner/kelrun_messages.def"
};

inline constexpr std::string_view kelrun_message_texts[] = {
#define KELRUN_MESSAGE(form, text) text,
#include "runner/kelrun_messages.def"
};

// The line a form is a part of: its own, a usage line's (KELRUN_USAGE),
// a CASES file's (KELRUN_CASES) or one of standard output (KELRUN_REPORT).
enum class kelrun_message_line { own, usage, cases, report };

inline constexpr kelrun_message_line kelrun_message_lines[] = {
#define KELRUN_MESSAGE(form, text) kelrun_message_line::own,
#define KELRUN_USAGE(form, text) kelrun_message_line::usage,
#define KELRUN_CASES(form, text) kelrun_message_line::cases,
#define KELRUN_REPORT(form, text) kelrun_message_line::report,
#include "runner/kelrun_messages.def"
};

inline constexpr std::size_t kelrun_message_count = std::size(kelrun_message_texts);

// The form's text, its variable parts marked "{}".
constexpr std::string_view form_text(kelrun_message form) {
  return kelrun_message_texts[static_cast<std::size_t>(form)];
}

// The form's text with each "{}" replaced by the next of `parts` (a part
// left over is dropped, a missing one is empty). Here, so that the reader
// of CASES files makes its messages without linking kelrun's parts.
inline std::string filled(kelrun_message form, const std::vector<std::string>& parts) {
  return filled_form(form_text(form), parts);
}

// Whether `text` is `pattern` with some parts: each "{}" stands for at
// least one byte, none of them a line feed.
bool is_of_pattern(std::string_view pattern, std::string_view text);
// The same for the form's text.
bool is_of_form(kelrun_message form, std::string_view text);

template <class... T>
std::string message_text(kelrun_message form, const T&... parts) {
  return filled(form, {cat(parts)...});
}

// Writes the message to standard error at once, whole.
void write_message_text(std::string_view text);

template <class... T>
void write_message(kelrun_message form, const T&... parts) {
  write_message_text(message_text(form, parts...));
}
