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

}  // namespace

// All the lines in one text, made printable at once (a comment inside an
// expression may hold any byte): each line ends with a line feed, which no
// escape spans, so the whole comes out as its lines one by one would,
// without a string made for each. A program may hold thousands of traps.
void warn_of_grouping(std::string_view shown_source, const program_description& described, std::string_view source) {
  std::string out;
  for (const grouping_trap& t : grouping_traps(described, source)) {
    out += shown_source;
    out += ':';
    append_number(t.expression.line, out);
    out += ':';
    append_number(t.expression.column, out);
    out += ": warning: ";
    append_trap_words(t, source, out);
    out += '\n';
  }
  std::string shown = printable(out);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}
