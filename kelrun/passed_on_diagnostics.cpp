/*
 * Gathers the messages in one buffer, written to standard error once it reaches 64 KiB and at each
 * flush(). A message's signs are noted first, even when its text is empty.
 */
#include "kelrun/passed_on_diagnostics.h"

#include <cstdio>
#include <string>

namespace {

// A control byte as a C string writes it.
std::string escaped(unsigned char byte) {
  switch (byte) {
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\v': return "\\v";
    case '\a': return "\\a";
    case 0x1b: return "\\e";
  }
  const char* digits = "0123456789abcdef";
  // High four bits first: 0x7f becomes "\x7f", a zero byte "\x00".
  return std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
}

bool control(unsigned char byte) { return (byte < 0x20 && byte != '\n') || byte == 0x7f; }

}  // namespace

void passed_on_diagnostics::diagnostic(std::string_view text, const ::diagnostic& made) {
  signs_.note(made);
  if (text.empty()) return;
  if (terminal_ && any_ && last_ != '\n' && text.front() != '\n') hold("\n");
  any_ = true;
  if (!terminal_) {
    hold(text);
    return;
  }
  for (char c : text)
    hold(control(static_cast<unsigned char>(c)) ? escaped(static_cast<unsigned char>(c)) : std::string(1, c));
}

void passed_on_diagnostics::hold(std::string_view text) {
  // back() needs at least one byte: diagnostic() returns early on an empty text, and its other
  // calls pass a character or an escape.
  last_ = text.back();
  held_ += text;
  if (held_.size() >= 1 << 16) flush();
}

void passed_on_diagnostics::flush() {
  std::fwrite(held_.data(), 1, held_.size(), stderr);
  std::fflush(stderr);
  held_.clear();
}
