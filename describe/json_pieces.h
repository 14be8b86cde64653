// JSON text written into a buffer of its own and passed on in pieces of
// 64 KiB, for a document that grows with the program (kelrun --map): the
// writer places the punctuation and the keys as constant text, formats
// numbers with a few instructions per digit and copies a string's plain
// bytes as they are, where a tree of values or a general writer costs many
// times the text. Strings read exactly as the JSON library escapes them.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Takes the next piece of the JSON; false stops the writing (a failed
// write).
using json_sink = std::function<bool(std::string_view piece)>;

class json_pieces {
 public:
  explicit json_pieces(const json_sink& out) : out_(out), buffer_(buffer_size) {
    at_ = buffer_.data();
    end_ = at_ + buffer_size;
  }

  // Text that needs no escaping: punctuation, keys, literals. A literal's
  // copy is a few moves, with no call.
  template <std::size_t size>
  void raw(const char (&text)[size]) {
    constexpr std::size_t n = size - 1;
    if (static_cast<std::size_t>(end_ - at_) < n) pass_on();
    std::memcpy(at_, text, n);
    at_ += n;
  }
  void raw(std::string_view text) {
    if (static_cast<std::size_t>(end_ - at_) < text.size()) return raw_large(text);
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void raw(char c) {
    room(1);
    *at_++ = c;
  }
  void number(std::uint64_t n);
  void number(std::int64_t n);
  void number(std::uint32_t n) { number(std::uint64_t{n}); }
  void number(std::int32_t n) { number(std::int64_t{n}); }
  template <typename T>
  void optional(const std::optional<T>& n) {
    n ? number(*n) : raw("null");
  }
  // [line,column,end_line,end_column,begin,end]: most spans end on the
  // line they begin on, whose digits are then copied.
  void span(std::uint64_t line, std::uint64_t column, std::uint64_t end_line, std::uint64_t end_column,
            std::uint64_t begin, std::uint64_t end);
  // A string in its quotes, escaped as the JSON library escapes it.
  void string(std::string_view s);

  // Passes on what is left; false if a piece was refused.
  bool finish() {
    pass_on();
    return ok_;
  }

 private:
  static constexpr std::size_t buffer_size = 1 << 16;
  static constexpr std::size_t max_digits = 20;

  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) pass_on();
  }
  void raw_large(std::string_view text);
  void pass_on();
  // The decimal digits of `n` at `at`; returns their end.
  static char* digits(char* at, std::uint64_t n);
  // Bytes of `s` from the start escaped into the buffer, as many as fit.
  std::size_t escape_ascii(std::string_view s);

  const json_sink& out_;
  std::vector<char> buffer_;
  char* at_;
  char* end_;
  bool ok_ = true;
};
