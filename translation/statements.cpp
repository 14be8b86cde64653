// The actions of statements and expressions. Labels are taken from
// jumplabel_counter as each construct is completed, so inner constructs
// hold the lower numbers.
#include <cstdint>

#include "frontend/diagnostics.h"
#include "target/instructions.h"
#include "target/labels.h"
#include "translation/actions.h"
#include "translation/code_result.h"
#include "translation/levels.h"
#include "translation/name_table.h"

namespace {

std::int64_t level_difference(const id_info& info) { return std::int64_t{level} - info.decl_level; }

}  // namespace

// statements: statement SEMICOLON statements
void statement_list(value* v, value& result) { set_code(result, code_join(v[0].code, v[2].code)); }

// statement: ID ASSIGN expression
void assignment(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* target = lookup(v[0].text);
  if (target == nullptr) return report_not_declared(v[0].text);
  if (target->info.kind != variable_kind) return report_not_variable(v[0].text);
  set_code(result, code_join(v[2].code, store_line(level_difference(target->info), target->info.offset)));
}

// statement: ID OPEN CLOSE
void call(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* callee = lookup(v[0].text);
  if (callee == nullptr) return report_not_declared(v[0].text);
  if (callee->info.kind != procedure_kind) return report_not_procedure(v[0].text);
  set_code(result, call_line(v[0].text, level_difference(callee->info), callee->info.local_count));
}

// statement: WHILE expression DO statement
//   Lk: cond JFALSE Lk+1 body JMP Lk Lk+1:  (two labels)
void while_loop(value* v, value& result) { set_code(result, code_while(take_labels(2), v[1].code, v[3].code)); }

// statement: BEGN statements END
// expression: OPEN expression CLOSE
void inner_part(value* v, value& result) { set_code(result, v[1].code); }

// statement: IF expression THEN statement
//   cond JFALSE Lk then Lk:  (one label)
void if_then(value* v, value& result) { set_code(result, code_if(take_labels(1), v[1].code, v[3].code)); }

// statement: IF expression THEN statement ELSE statement
//   cond JFALSE Lk then JMP Lk+1 Lk: else Lk+1:  (two labels)
void if_then_else(value* v, value& result) {
  set_code(result, code_if_else(take_labels(2), v[1].code, v[3].code, v[5].code));
}

// expression: NUM
void number(value* v, value& result) { set_code(result, lit_line(v[0].text)); }

// expression: ID
void name(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* used = lookup(v[0].text);
  if (used == nullptr) return report_not_declared(v[0].text);
  if (used->info.kind == procedure_kind) return report_not_variable(v[0].text);
  if (used->info.kind == constant_kind) return set_code(result, lit_line(used->operand));
  set_code(result, load_line(level_difference(used->info), used->info.offset));
}

// expression: expression operator expression  (both operands, then the operator)
void binary(value* v, value& result) { set_code(result, code_join(code_join(v[0].code, v[2].code), v[1].code)); }

// expression: NOT expression
void negation(value* v, value& result) {
  set_code(result, code_join(v[1].code, operation_line(token(NOT).instruction)));
}

void operation_of(int code, value& result) { set_code(result, operation_line(token(code).instruction)); }
