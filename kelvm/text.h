// Messages built from pieces: cat("variable ", 3, " of ", name). (It also
// keeps g++ 12 from a false -Wrestrict warning on "literal" + std::string.)
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace text_detail {
inline void append(std::string& out, std::string_view piece) { out += piece; }
inline void append(std::string& out, char c) { out += c; }
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) void append(std::string& out, T n) {
  out += std::to_string(n);
}
}  // namespace text_detail

template <class... T>
std::string cat(const T&... pieces) {
  std::string out;
  (text_detail::append(out, pieces), ...);
  return out;
}
