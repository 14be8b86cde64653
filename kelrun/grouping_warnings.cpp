#include "kelrun/grouping_warnings.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "describe/grouping.h"
#include "runner/printable.h"

namespace {

void append_number(std::uint32_t n, std::string& out) {
  char digits[10];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Whether a trap's words, which are made of the bytes of its expression
// (its blanks and line ends made spaces) and printable ASCII, are
// printable as they are: no byte of the expression is one printable()
// escapes. A comment inside an expression may hold any byte.
bool printable_as_it_is(std::string_view expression) {
  for (char c : expression) {
    auto u = static_cast<unsigned char>(c);
    bool blank = c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if ((u < 0x20 || u > 0x7e) && !blank) return false;
  }
  return true;
}

}  // namespace

// Each line is the source's name, made printable once, then the rest
// (which begins with ':', so that no escape spans the two), made
// printable only where the expression holds a byte that needs it: a
// program may hold thousands of traps, and their lines are nearly all
// printable as they are.
void warn_of_grouping(std::string_view shown_source, const program_description& described, std::string_view source) {
  std::string name = printable(shown_source);
  std::string out, rest;
  for (const grouping_trap& t : grouping_traps(described, source)) {
    rest.clear();
    rest += ':';
    append_number(t.expression.line, rest);
    rest += ':';
    append_number(t.expression.column, rest);
    rest += ": warning: ";
    append_trap_words(t, source, rest);
    rest += '\n';
    out += name;
    if (printable_as_it_is(t.expression.text(source)))
      out += rest;
    else
      out += printable(rest);
  }
  std::fwrite(out.data(), 1, out.size(), stderr);
}
