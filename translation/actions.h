// The translation actions of all three programs, each bound to its
// productions by translation/bindings.cpp (a table for what both grammars
// write alike, one for the full grammar, one for the basic). $1 is v[0];
// an action point inside a production reads the symbols before it below
// v[0]. Names are declared and looked up in the name table the program
// chose (translation/name_table.h); code is appended in output order
// (assembly/code.h).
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
// The operation of the operator: the opcode of its instruction, from the
// token table, for `binary` to write.
template <int token>
void operation(value*, value& result) {
  constexpr opcode instruction = ::token(token).instruction.value();
  result.operation = static_cast<std::uint32_t>(instruction);
}
