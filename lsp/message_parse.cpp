#include "lsp/message_parse.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lsp/byte_words.h"
#include "lsp/positions.h"

using nlohmann::json;

namespace {

// Shorter strings are left to the library: only the few long ones cost
// much.
constexpr std::size_t long_string = 1024;

// A stand-in is U+0000 and the long string's number. A string of the
// message can hold U+0000 only through the escape \u0000 (a raw control
// byte is not JSON), and a message with that escape anywhere is left to
// the library whole: no stand-in is ever mistaken for a string sent.
constexpr std::string_view nul_escape = "\\u0000";

// The closing quote of the string whose opening quote is at `open`; npos
// if there is none. A quote after an odd number of backslashes is escaped.
std::size_t closing_quote(std::string_view body, std::size_t open) {
  for (std::size_t at = open + 1;;) {
    std::size_t quote = body.find('"', at);
    if (quote == std::string_view::npos) return quote;
    std::size_t backslashes = 0;
    while (quote - backslashes - 1 > open && body[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
    at = quote + 1;
  }
}

bool is_key(std::string_view body, std::size_t after) {
  std::size_t next = body.find_first_not_of(" \t\r\n", after);
  return next != std::string_view::npos && body[next] == ':';
}

std::optional<std::uint32_t> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return {};
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = text[i];
    std::uint32_t digit = c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
                          : c >= 'a' && c <= 'f' ? static_cast<std::uint32_t>(c - 'a' + 10)
                          : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                                 : 16;
    if (digit == 16) return {};
    value = value * 16 + digit;
  }
  return value;
}

// `code` as UTF-8 at `out`, moved past it.
void put_utf8(char*& out, std::uint32_t code) {
  auto put = [&](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  if (code < 0x80) return put(code);
  if (code < 0x800) return put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  if (code < 0x10000) return put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F)), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
}

// The byte a one-letter escape stands for, or 0 if `letter` makes none.
char simple_escape(char letter) {
  switch (letter) {
    case 'n': return '\n';
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

// The escape at `at` (a backslash) in `text`, a string's content, decoded
// at `out`, both moved past it; false where the library would refuse it
// (a lone surrogate, an unknown escape). No escape is shorter decoded
// than written.
bool take_escape(std::string_view text, std::size_t& at, char*& out) {
  if (at + 1 >= text.size()) return false;
  if (char simple = simple_escape(text[at + 1]); simple != 0) {
    *out++ = simple;
    at += 2;
    return true;
  }
  if (text[at + 1] != 'u') return false;
  std::optional<std::uint32_t> unit = hex4(text, at + 2);
  if (!unit || *unit == 0 || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
  at += 6;
  std::uint32_t code = *unit;
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
    std::optional<std::uint32_t> low = hex4(text, at + 2);
    if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
    code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    at += 6;
  }
  put_utf8(out, code);
  return true;
}

// Where the first byte of `text` from `at` on that is not plain printable
// ASCII other than a backslash lies; text.size() if none. Eight bytes a
// step: in a word that holds such a byte, the lowest byte flagged is the
// first one (a flag above a true one may be false, none below it is).
std::size_t next_special(std::string_view text, std::size_t at) {
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = byte_words::word_at(text, at);
    std::uint64_t flags = byte_words::has_less_or_high(word, 0x20) | byte_words::has(word, '\\');
    if (flags != 0) return at + byte_words::first_flagged(flags);
  }
  for (; at < text.size(); ++at) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c >= 0x80 || c == '\\') return at;
  }
  return at;
}

// A string's content decoded as the library decodes it; false where the
// library would refuse it: a control byte, a bad escape, bytes that are
// not UTF-8. Runs of plain bytes are copied whole, into room made once
// (the decoded text is never longer than its JSON).
bool decode(std::string_view text, std::string& out) {
  out.resize(text.size());
  char* to = out.data();
  std::size_t run = 0;
  for (std::size_t i = next_special(text, 0); i < text.size(); i = next_special(text, i)) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) return false;
    if (c >= 0x80) {
      std::size_t length = utf8_sequence_length(text, i);
      if (length == 1) return false;
      i += length;
      continue;
    }
    std::memcpy(to, text.data() + run, i - run);
    to += i - run;
    if (!take_escape(text, i, to)) return false;
    run = i;
  }
  std::memcpy(to, text.data() + run, text.size() - run);
  to += text.size() - run;
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

// Each stand-in in `value` replaced by the string it stands for. Without
// recursion: the depth is the message's.
void put_back(json& value, std::vector<std::string>& strings) {
  std::vector<json*> left{&value};
  while (!left.empty()) {
    json& now = *left.back();
    left.pop_back();
    if (now.is_array() || now.is_object()) {
      for (json& inside : now) left.push_back(&inside);
      continue;
    }
    if (!now.is_string()) continue;
    std::string& text = now.get_ref<std::string&>();
    std::size_t number = 0;
    if (text.empty() || text[0] != '\0') continue;
    std::from_chars(text.data() + 1, text.data() + text.size(), number);
    text = std::move(strings[number]);
  }
}

}  // namespace

bool nests_deeper_than(std::string_view body, int most) {
  int depth = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '"') {
      i = closing_quote(body, i);
      if (i == std::string_view::npos) return false;
      continue;
    }
    if ((c == '[' || c == '{') && ++depth > most) return true;
    if (c == ']' || c == '}') --depth;
  }
  return false;
}

// Replacing a string that the library would take by another leaves the
// message as valid or as invalid as it was, with the same structure: the
// library reads either as the same tokens.
json parse_message(std::string_view body) {
  auto by_the_library = [](std::string_view text) { return json::parse(text, nullptr, false); };
  if (body.find(nul_escape) != std::string_view::npos) return by_the_library(body);
  std::vector<std::string> strings;
  std::string stand_ins;  // the body with a stand-in for each long string
  std::size_t copied = 0;
  for (std::size_t open = body.find('"'); open != std::string_view::npos;) {
    std::size_t close = closing_quote(body, open);
    if (close == std::string_view::npos) break;  // not JSON: the library says so
    if (close - open - 1 >= long_string && !is_key(body, close + 1)) {
      std::string decoded;
      if (!decode(body.substr(open + 1, close - open - 1), decoded)) return by_the_library(body);
      stand_ins.append(body.substr(copied, open - copied));
      stand_ins += "\"\\u0000" + std::to_string(strings.size()) + '"';
      copied = close + 1;
      strings.push_back(std::move(decoded));
    }
    open = body.find('"', close + 1);
  }
  if (strings.empty()) return by_the_library(body);
  stand_ins.append(body.substr(copied));
  json parsed = by_the_library(stand_ins);
  if (!parsed.is_discarded()) put_back(parsed, strings);
  return parsed;
}
