// The actions of declarations, procedures and the program itself.
#include "assembly/frame.h"
#include "frontend/diagnostics.h"
#include "translation/actions.h"
#include "translation/levels.h"
#include "translation/name_table.h"

namespace {

void constant(symbol name, symbol digits) {
  if (!declare_constant(name, digits)) report_duplicate(symbol_text(name));
}

void variable(symbol name) {
  if (!declare_variable(name)) report_duplicate(symbol_text(name));
}

}  // namespace

// $@1: (empty), right after INOUT
void header_begins(value*, value&) { begin_header(); }

// $@2: (empty), right after the header's SEMICOLON
void main_begins(value*, value&) { begin_main(); }

// prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT
void program(value* v, value&) { write_program(variable_count(1), v[7].mark, v[8].mark, code_end(), symbol_text); }

// prog: const_decls var_decls statement DOT  (kelc-basic: everything at level 0)
void basic_program(value* v, value&) {
  write_program(variable_count(0), v[2].mark, v[2].mark, code_end(), symbol_text);
}

// An empty section or list, and the declaration lists: no code, which
// begins where the next code will.
void no_text(value*, value& result) { result.mark = code_end(); }

// const_ids: ID EQ NUM
void last_constant(value* v, value& result) {
  constant(v[0].text, v[2].text);
  no_text(v, result);
}

// $@n: (empty), after ID EQ NUM COMMA in const_ids
void listed_constant(value* v, value&) { constant(v[-4].text, v[-2].text); }

// var_ids: ID
void last_variable(value* v, value& result) {
  variable(v[0].text);
  no_text(v, result);
}

// $@n: (empty), after ID COMMA in var_ids
void listed_variable(value* v, value&) { variable(v[-2].text); }

// $@5: (empty), after PROC ID SEMICOLON
void procedure_begins(value*, value&) { enter_procedure(); }

// $@6: (empty), after PROC ID SEMICOLON $@5 const_decls var_decls
void procedure_declared(value* v, value&) {
  if (!declare_procedure(v[-5].text)) report_duplicate(symbol_text(v[-5].text));
}

// proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON
//   the inner procedures, "name:", the statement, RET
void procedure(value* v, value&) {
  insert_name_label(v[8].mark, v[1].text);
  emit_return();
  leave_procedure();
}
