// The grouping trap as the editor shows it: a warning on each expression
// whose grouping (every binary operator alike, to the right) means
// something other than ordinary arithmetic (describe/grouping.h), and two
// quick fixes for each: parentheses that keep the meaning, or parentheses
// that give the ordinary one.
#pragma once

#include <cstddef>
#include <limits>

#include "lsp/session.h"

// The warnings, to go with the compiler's messages: the first `most`, and
// in `all` how many there are.
json grouping_warnings(const document& d, std::size_t most, std::size_t& all);
inline json grouping_warnings(const document& d) {
  std::size_t all = 0;
  return grouping_warnings(d, std::numeric_limits<std::size_t>::max(), all);
}
