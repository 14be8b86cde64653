/*
 * Turns arbitrary bytes into readable UTF-8 in one pass from left to right. At each position a run
 * of plain ASCII is tried first, then a C1 control, then a whole UTF-8 sequence; a byte that fits
 * none is escaped alone. A backslash in the input is copied unchanged, so the result is for
 * reading, not for decoding back.
 */
#include "runner/printable.h"

namespace {

bool continuation(std::string_view s, std::size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence of two to four bytes at `i`, 0 if none
// is there: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  // A byte past the end reads as 0, which is no continuation byte, so a sequence cut short gives
  // 0.
  auto byte = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  unsigned lead = byte(0), next = byte(1);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 upwards
  // would exceed U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F)) return 0;
  if ((lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F)) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if (!continuation(s, i + k)) return 0;
  return length;
}

void write_escaped(unsigned char c, std::string& out) {
  out += "\\x";
  out += "0123456789abcdef"[c >> 4];
  out += "0123456789abcdef"[c & 15];
}

bool is_c1_control(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) != 0xC2 || i + 1 >= s.size()) return false;
  auto next = static_cast<unsigned char>(s[i + 1]);
  return next >= 0x80 && next < 0xA0;
}

std::string escaped(std::string_view bytes, bool one_line) {
  std::string out;
  out.reserve(bytes.size());
  auto kept_as_is = [one_line](unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || (!one_line && (c == '\t' || c == '\n'));
  };
  for (std::size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (kept_as_is(c)) {
      // The whole run of such bytes at once: most text is nothing else.
      std::size_t end = i + 1;
      while (end < bytes.size() && kept_as_is(static_cast<unsigned char>(bytes[end]))) ++end;
      out.append(bytes, i, end - i);
      i = end;
      continue;
    }
    // Must come before utf8_length, which accepts these pairs as valid: C2 85 would be copied, not
    // written as \xc2\x85.
    if (one_line && is_c1_control(bytes, i)) {
      write_escaped(c, out);
      write_escaped(static_cast<unsigned char>(bytes[i + 1]), out);
      i += 2;
      continue;
    }
    if (std::size_t length = utf8_length(bytes, i); length > 0) {
      out += bytes.substr(i, length);
      i += length;
      continue;
    }
    // Steps over one byte only, so that what follows a broken lead is still looked at: E2 41 gives
    // \xe2A.
    write_escaped(c, out);
    ++i;
  }
  return out;
}

}  // namespace

std::string printable(std::string_view bytes) { return escaped(bytes, false); }

std::string printable_name(std::string_view bytes) { return escaped(bytes, true); }

std::string first_line(std::string_view text) {
  std::size_t start = text.find_first_not_of('\n');
  if (start == std::string_view::npos) return "";
  text.remove_prefix(start);
  return printable(text.substr(0, text.find('\n')));
}
