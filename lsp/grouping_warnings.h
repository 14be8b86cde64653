// The grouping trap as the editor shows it: a warning on each expression
// whose grouping (every binary operator alike, to the right) means
// something other than ordinary arithmetic (describe/grouping.h), and two
// quick fixes for each: parentheses that keep the meaning, or parentheses
// that give the ordinary one.
#pragma once

#include "lsp/session.h"

// The warnings, to go with the compiler's messages.
json grouping_warnings(const document& d);
