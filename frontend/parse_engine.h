// What the generated parse engines share. kelc-tables writes each
// grammar's engine as code, one block per state (a switch on the token,
// shifts and gotos as jumps, each reduction calling its action directly);
// the steps every block takes are here.
//
// An engine is a template over its bindings, a type with
//   static constexpr action_fn actions[];  // by rule number; null: $$ stays $1
//   static constexpr token_fn on_shift;    // may be null
// so that the programs call their actions directly and a test can bind
// others to the same engine.
#pragma once

#include "frontend/parse_tables.h"
#include "frontend/parser.h"
#include "frontend/recording.h"
#include "frontend/scanner.h"
#include "frontend/symbols.h"
#include "frontend/tokens.h"

// An engine keeps the lookahead in a local variable and leaves it in
// yychar as it returns.

// Reports "memory exhausted"; returns yyparse's result for it.
[[gnu::cold]] int stack_exhausted(int lookahead);

// Reports the lookahead as unexpected in `state` and counts the error;
// returns yyparse's result for it.
[[gnu::cold]] int syntax_error(const parse_tables& tables, int state, int lookahead);

// A shifted token's value: its text, interned once here (only ID and NUM
// carry one), and what the translation starts it with.
template <typename bound, int code>
inline void shift_value(semantic_value& value) {
  value = semantic_value{};
  if constexpr (token(code).carries_text)
    if (!yylval.empty()) value.text = intern(yylval);
  if constexpr (recording_build) record_shift(code, value);  // its place
  // A plain `if`: the bindings are constants, so an optimizing build drops
  // the test, but a build that keeps null-pointer checks (the sanitizers)
  // cannot take a function's address as a constant expression.
  if (bound::on_shift != nullptr) bound::on_shift(code, value);
}

// Runs rule's action over the `length` values up to `top`, the top of the
// stack. $$ starts as $1 and lands where $1 was; for an empty
// production it starts as whatever the slot above the top still holds.
// Without an action the slot is left as it is: that is $$ = $1. (The
// recording build gives $$ the place of the whole right side, read before
// the action writes over $1, and stamps the code the action writes with
// its production.)
template <typename bound, int rule, int length>
inline void reduce_value(semantic_value* top) {
  semantic_value* rhs = top - length + 1;
  source_range range = range_of(rhs, length);
  if (bound::actions[rule] != nullptr) {  // a plain `if`, as in shift_value
    semantic_value result = *rhs;
    if constexpr (recording_build) record_action(rule);
    bound::actions[rule](rhs, result);
    if constexpr (recording_build) record_action(0);
    *rhs = result;
  }
  set_range(*rhs, range);
}
