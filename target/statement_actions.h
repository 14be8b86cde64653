// The actions all three programs share: statements and expressions whose
// code does not depend on names. $1 is v[0]. Labels are taken from
// jumplabel_counter as each construct is completed, so inner constructs
// hold the lower numbers.
#pragma once

#include "frontend/parser.h"
#include "target/code.h"

// The result carries `c` and no text.
void set_code(semantic_value& result, code c);

// Empty sections and lists: no text.
void no_code_action(semantic_value* v, semantic_value& result);

// statements: statement SEMICOLON statements
void statement_list_action(semantic_value* v, semantic_value& result);

// statement: BEGN statements END
// expression: OPEN expression CLOSE
void inner_part_action(semantic_value* v, semantic_value& result);

// statement: WHILE expression DO statement
//   Lk: cond JFALSE Lk+1 body JMP Lk Lk+1:  (two labels)
void while_action(semantic_value* v, semantic_value& result);

// statement: IF expression THEN statement
//   cond JFALSE Lk then Lk:  (one label)
void if_action(semantic_value* v, semantic_value& result);

// statement: IF expression THEN statement ELSE statement
//   cond JFALSE Lk then JMP Lk+1 Lk: else Lk+1:  (two labels)
void if_else_action(semantic_value* v, semantic_value& result);

// expression: NUM
void number_action(semantic_value* v, semantic_value& result);

// expression: expression operator expression  (both operands, then the operator)
void binary_action(semantic_value* v, semantic_value& result);

// expression: NOT expression
void not_action(semantic_value* v, semantic_value& result);

// operator: ADD | SUB | MUL | DIV | EQ | NEQ | GE | GT | LE | LT | AND | OR
void operator_code(int token, semantic_value& result);
template <int token>
void operator_action(semantic_value*, semantic_value& result) {
  operator_code(token, result);
}
