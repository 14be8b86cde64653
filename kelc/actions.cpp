// One action per production of the full grammar. $1 is v[0]; an action
// point inside a production reads the symbols before it below v[0].
#include "kelc/actions.h"

#include <cstdint>

#include "frontend/diagnostics.h"
#include "frontend/tokens.h"
#include "kelc/name_table.h"
#include "target/frame.h"
#include "target/instructions.h"
#include "target/statement_actions.h"

namespace {

using value = semantic_value;

std::int64_t level_difference(const id_info& info) {
  return std::int64_t{level} - info.decl_level;
}

// $@1: (empty), right after INOUT
void header_begins(value*, value&) { begin_header(); }

// $@2: (empty), right after the header's SEMICOLON
void main_begins(value*, value&) { begin_main(); }

// prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT
void program(value* v, value&) { write_program(variable_count(1), v[7].code, v[8].code); }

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

// expression: ID
void name(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* used = lookup(v[0].text);
  if (used == nullptr) return report_not_declared(v[0].text);
  if (used->info.kind == procedure_kind) return report_not_variable(v[0].text);
  if (used->info.kind == constant_kind) return set_code(result, lit_line(used->operand));
  set_code(result, load_line(level_difference(used->info), used->info.offset));
}

using action = void (*)(value*, value&);

constexpr action none = no_code_action;  // an empty section or list: no text

// Indexed by rule number. Rules 11 (var_decls: VAR var_ids SEMICOLON) and
// 20 (statements: statement) keep the engine's default, $1; the actions
// of statements and expressions without names are the shared ones.
const action actions[] = {
    nullptr,         nullptr,         header_begins,         main_begins,          program,
    none,            none,            last_constant,         listed_constant,      none,
    none,            nullptr,         last_variable,         listed_variable,      none,
    none,            procedures,      procedure_begins,      procedure_declared,   procedure,
    nullptr,         statement_list_action, assignment,      call,                 while_action,
    inner_part_action, if_action,     if_else_action,        number_action,        name,
    inner_part_action, binary_action, not_action,            operator_action<ADD>, operator_action<SUB>,
    operator_action<MUL>, operator_action<DIV>, operator_action<EQ>, operator_action<NEQ>, operator_action<GE>,
    operator_action<GT>,  operator_action<LE>,  operator_action<LT>, operator_action<AND>, operator_action<OR>,
};
static_assert(sizeof actions / sizeof actions[0] == 45);

}  // namespace

void translate(int rule, semantic_value* rhs, semantic_value& result) {
  if (action a = actions[rule]) a(rhs, result);
}
