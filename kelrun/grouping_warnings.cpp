#include "kelrun/grouping_warnings.h"

#include <cstdio>
#include <string>

#include "describe/grouping.h"
#include "runner/printable.h"

void warn_of_grouping(std::string_view shown_source, const program_description& described, std::string_view source) {
  std::string out, line;
  for (const grouping_trap& t : grouping_traps(described, source)) {
    line.assign(shown_source);
    line += ':';
    line += std::to_string(t.expression.line);
    line += ':';
    line += std::to_string(t.expression.column);
    line += ": warning: ";
    append_trap_words(t, source, line);
    line += '\n';
    // A comment inside an expression may hold any byte.
    out += printable(line);
  }
  std::fwrite(out.data(), 1, out.size(), stderr);
}
