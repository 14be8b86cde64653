#include "kelrun/grouping_warnings.h"

#include <cstdio>
#include <string>

#include "describe/grouping.h"
#include "runner/printable.h"

void warn_of_grouping(std::string_view shown_source, const program_description& described, std::string_view source) {
  std::string out;
  for (const grouping_trap& t : grouping_traps(described, source)) {
    // A comment inside an expression may hold any byte.
    out += printable(std::string(shown_source) + ':' + std::to_string(t.expression.line) + ':' +
                     std::to_string(t.expression.column) + ": warning: " + trap_words(t, source) + "\n");
  }
  std::fwrite(out.data(), 1, out.size(), stderr);
}
