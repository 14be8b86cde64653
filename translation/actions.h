// The translation actions of all three programs, each bound to its
// productions by translation/bindings.cpp (kelc, kelc-proc) and
// kelc-basic/bindings.cpp. $1 is v[0]; an action point inside a production
// reads the symbols before it below v[0]. Names are declared and looked up
// in the name table the program chose (translation/name_table.h); code is
// appended in output order (assembly/code.h).
#pragma once

#include <cstdint>

#include "frontend/semantic_value.h"
#include "frontend/tokens.h"

using value = semantic_value;

// What a token starts with as it is shifted: token_value, inline in
// translation/token_values.h.

// Declarations and the program (translation/declarations.cpp).
void header_begins(value* v, value& result);
void main_begins(value* v, value& result);
void program(value* v, value& result);
void basic_program(value* v, value& result);
void no_text(value* v, value& result);
void last_constant(value* v, value& result);
void listed_constant(value* v, value& result);
void last_variable(value* v, value& result);
void listed_variable(value* v, value& result);
void procedure_begins(value* v, value& result);
void procedure_declared(value* v, value& result);
void procedure(value* v, value& result);

// Statements and expressions (translation/statements.cpp).
void assignment(value* v, value& result);
void call(value* v, value& result);
void while_loop(value* v, value& result);
void if_then(value* v, value& result);
void if_then_else(value* v, value& result);
void number(value* v, value& result);
void name(value* v, value& result);
void binary(value* v, value& result);
void negation(value* v, value& result);

// operator: ADD | SUB | MUL | DIV | EQ | NEQ | GE | GT | LE | LT | AND | OR
// The operator's instruction, from the token table, for `binary` to write.
// Each operator token's instruction is numbered on its first use; the
// numbers kept here are one more, so that 0 means not yet.
extern std::uint8_t operation_numbers[LAST_TOKEN + 1];
std::uint8_t number_operation(int token);
inline std::uint8_t operation_of(int token) {
  std::uint8_t kept = operation_numbers[token];
  return kept != 0 ? static_cast<std::uint8_t>(kept - 1) : number_operation(token);
}
template <int token>
void operation(value*, value& result) {
  result.operation = operation_of(token);
}
