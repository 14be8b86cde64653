// The actions of declarations, procedures and the program itself.
#include <string_view>

#include "frontend/diagnostics.h"
#include "target/frame.h"
#include "target/instructions.h"
#include "translation/actions.h"
#include "translation/code_result.h"
#include "translation/levels.h"
#include "translation/name_table.h"

namespace {

void constant(std::string_view name, std::string_view digits) {
  if (!declare_constant(name, digits)) report_duplicate(name);
}

void variable(std::string_view name) {
  if (!declare_variable(name)) report_duplicate(name);
}

}  // namespace

// $@1: (empty), right after INOUT
void header_begins(value*, value&) { begin_header(); }

// $@2: (empty), right after the header's SEMICOLON
void main_begins(value*, value&) { begin_main(); }

// prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT
void program(value* v, value&) { write_program(variable_count(1), v[7].code, v[8].code); }

// prog: const_decls var_decls statement DOT  (kelc-basic: everything at level 0)
void basic_program(value* v, value&) { write_program(variable_count(0), no_code, v[2].code); }

// An empty section or list, and the declaration lists: no text.
void no_text(value*, value& result) { set_code(result, no_code); }

// const_ids: ID EQ NUM
void last_constant(value* v, value& result) {
  constant(v[0].text, v[2].text);
  set_code(result, no_code);
}

// $@n: (empty), after ID EQ NUM COMMA in const_ids
void listed_constant(value* v, value&) { constant(v[-4].text, v[-2].text); }

// var_ids: ID
void last_variable(value* v, value& result) {
  variable(v[0].text);
  set_code(result, no_code);
}

// $@n: (empty), after ID COMMA in var_ids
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
