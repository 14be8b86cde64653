// One action per production of the full grammar. $1 is v[0]; an action
// point inside a production reads the symbols before it below v[0].
#include "kelc/actions.h"

#include <cstdint>

#include "frontend/diagnostics.h"
#include "frontend/tokens.h"
#include "kelc/name_table.h"
#include "target/frame.h"
#include "target/instructions.h"
#include "target/statements.h"

namespace {

using value = semantic_value;

std::int64_t level_difference(const id_info& info) {
  return std::int64_t{level} - info.decl_level;
}

void set_code(value& result, code c) {
  result.text.clear();
  result.code = c;
}

// $@1: (empty), right after INOUT
void header_begins(value*, value&) { begin_header(); }

// $@2: (empty), right after the header's SEMICOLON
void main_begins(value*, value&) { begin_main(); }

// prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT
void program(value* v, value&) { write_program(variable_count(1), v[7].code, v[8].code); }

// const_decls: (empty) | CONST const_ids SEMICOLON
// var_decls: (empty)
// const_ids: ID EQ NUM COMMA $@3 const_ids
// var_ids: ID COMMA $@4 var_ids
// proc_decls: (empty)
void nothing(value*, value& result) { set_code(result, no_code); }

void constant(std::string_view name, std::string_view digits) {
  if (!declare_constant(name, digits)) report_duplicate(name);
}

void variable(std::string_view name) {
  if (!declare_variable(name)) report_duplicate(name);
}

// const_ids: ID EQ NUM
void last_constant(value* v, value& result) {
  constant(v[0].text, v[2].text);
  set_code(result, no_code);
}

// $@3: (empty), after ID EQ NUM COMMA
void listed_constant(value* v, value&) { constant(v[-4].text, v[-2].text); }

// var_ids: ID
void last_variable(value* v, value& result) {
  variable(v[0].text);
  set_code(result, no_code);
}

// $@4: (empty), after ID COMMA
void listed_variable(value* v, value&) { variable(v[-2].text); }

// proc_decls: proc proc_decls
void procedures(value* v, value& result) { set_code(result, code_join(v[0].code, v[1].code)); }

// $@5: (empty), after PROC ID SEMICOLON
void procedure_begins(value*, value&) { enter_procedure(); }

// $@6: (empty), after PROC ID SEMICOLON $@5 const_decls var_decls
void procedure_declared(value* v, value&) {
  if (!declare_procedure(v[-5].text)) report_duplicate(v[-5].text);
}

// proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON
void procedure(value* v, value& result) {
  code head = code_join(v[7].code, label_line(v[1].text));
  set_code(result, code_join(code_join(head, v[8].code), return_line()));
  leave_procedure();
}

// statement: BEGN statements END
// expression: OPEN expression CLOSE
void second_part(value* v, value& result) { set_code(result, v[1].code); }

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
void while_loop(value* v, value& result) { set_code(result, while_statement(v[1].code, v[3].code)); }

// statement: IF expression THEN statement
void if_then(value* v, value& result) { set_code(result, if_statement(v[1].code, v[3].code)); }

// statement: IF expression THEN statement ELSE statement
void if_then_else(value* v, value& result) {
  set_code(result, if_else_statement(v[1].code, v[3].code, v[5].code));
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

// expression: expression operator expression
void binary(value* v, value& result) { set_code(result, binary_expression(v[0].code, v[1].code, v[2].code)); }

// expression: NOT expression
void negation(value* v, value& result) { set_code(result, not_expression(v[1].code)); }

// operator: ADD | SUB | MUL | DIV | EQ | NEQ | GE | GT | LE | LT | AND | OR
void operator_token(int token, value& result) { set_code(result, operator_line(token)); }
template <int token>
void op(value*, value& result) {
  operator_token(token, result);
}

using action = void (*)(value*, value&);

// Indexed by rule number. Rules 11 (var_decls: VAR var_ids SEMICOLON) and
// 20 (statements: statement) keep the engine's default, $1.
const action actions[] = {
    nullptr,           nullptr,          header_begins, main_begins,   program,
    nothing,           nothing,          last_constant, listed_constant, nothing,
    nothing,           nullptr,            last_variable, listed_variable, nothing,
    nothing,           procedures,       procedure_begins, procedure_declared, procedure,
    nullptr,           statement_list,   assignment,    call,          while_loop,
    second_part,       if_then,          if_then_else,  number,        name,
    second_part,       binary,           negation,      op<ADD>,       op<SUB>,
    op<MUL>,           op<DIV>,          op<EQ>,        op<NEQ>,       op<GE>,
    op<GT>,            op<LE>,           op<LT>,        op<AND>,       op<OR>,
};
static_assert(sizeof actions / sizeof actions[0] == 45);

}  // namespace

void translate(int rule, semantic_value* rhs, semantic_value& result) {
  if (action a = actions[rule]) a(rhs, result);
}
