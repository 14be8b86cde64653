/*
 * Starts the chosen grammar's engine and gives it the two ways a parse can fail, each of which
 * reports its diagnostic and returns yyparse's result. set_translation must come before yyparse,
 * and again after parser_reset.
 */
#include "frontend/parser.h"

#include <vector>

#include "frontend/diagnostics.h"
#include "frontend/parse_engine.h"
#include "frontend/recording.h"
#include "frontend/tokens.h"

int yychar = no_token;
int yynerrs = 0;

namespace {

// Not owned: set_translation keeps only the address, so the tables must outlive the parses that
// use them.
const parse_tables* tables = nullptr;

// The tokens the state shifts, by name; "error" is not one of them.
std::vector<const char*> expected_tokens(const parse_tables& t, int state) {
  // Lists shifts only, in terminal order; tokens acceptable only after a default reduction are
  // missing.
  std::vector<const char*> expected;
  for (int terminal = 0; terminal < t.terminal_count; ++terminal)
    if (terminal != error_terminal && t.shift_target(state, terminal) >= 0)
      expected.push_back(t.symbol_names[terminal]);
  return expected;
}

}  // namespace

int stack_exhausted(int lookahead) {
  yychar = lookahead;
  if constexpr (recording_build) record_stack_exhausted();
  if constexpr (recording_build) record_unexpected_token(lookahead);
  report_stack_exhausted();
  return 2;
}

int syntax_error(const parse_tables& t, int state, int lookahead) {
  yychar = lookahead;
  ++yynerrs;
  // Recorded before the report, because the note applies to the next diagnostic.
  if constexpr (recording_build) record_syntax_error(state, lookahead);
  if constexpr (recording_build) record_unexpected_token(lookahead);
  report_syntax_error(t.symbol_names[terminal_of(yychar)], expected_tokens(t, state));
  return 1;
}

void set_translation(const parse_tables& t) { tables = &t; }

int yyparse() {
  yynerrs = 0;
  yychar = no_token;
  return tables->parse();
}

void parser_reset() {
  tables = nullptr;
  yychar = no_token;
  yynerrs = 0;
}
