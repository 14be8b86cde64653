// The actions of declarations, procedures and the program itself.
#include "assembly/frame.h"
#include "frontend/diagnostics.h"
#include "translation/actions.h"
#include "translation/levels.h"
#include "translation/name_table.h"
#include "translation/recording.h"

namespace {

void constant(const value& name, symbol digits) {
  if constexpr (recording_build) record_declaration(constant_kind, name);
  if (!declare_constant(name.text, digits)) report_duplicate(symbol_text(name.text));
}

void variable(const value& name) {
  if constexpr (recording_build) record_declaration(variable_kind, name);
  if (!declare_variable(name.text)) report_duplicate(symbol_text(name.text));
}

}  // namespace

// $@1: (empty), right after INOUT
void header_begins(value*, value&) {
  if constexpr (recording_build) record_header_begins();
  begin_header();
}

// $@2: (empty), right after the header's SEMICOLON
void main_begins(value*, value&) {
  if constexpr (recording_build) record_main_begins();
  begin_main();
}

// prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT
void program(value* v, value&) {
  if constexpr (recording_build)
    if (!record_program(v[7].mark, v[8].mark, code_end(), range_of(v + 5, 5))) return;
  write_program(variable_count(1), v[7].mark, v[8].mark, code_end(), symbol_text);
}

// prog: const_decls var_decls statement DOT  (kelc-basic: everything at level 0)
void basic_program(value* v, value&) {
  if constexpr (recording_build)
    if (!record_program(v[2].mark, v[2].mark, code_end(), range_of(v, 4))) return;
  write_program(variable_count(0), v[2].mark, v[2].mark, code_end(), symbol_text);
}

// An empty section or list, and the declaration lists: no code, which
// begins where the next code will.
void no_text(value*, value& result) { result.mark = code_end(); }

// const_ids: ID EQ NUM
void last_constant(value* v, value& result) {
  constant(v[0], v[2].text);
  no_text(v, result);
}

// $@n: (empty), after ID EQ NUM COMMA in const_ids
void listed_constant(value* v, value&) { constant(v[-4], v[-2].text); }

// var_ids: ID
void last_variable(value* v, value& result) {
  variable(v[0]);
  no_text(v, result);
}

// $@n: (empty), after ID COMMA in var_ids
void listed_variable(value* v, value&) { variable(v[-2]); }

// $@5: (empty), after PROC ID SEMICOLON
void procedure_begins(value* v, value&) {
  enter_procedure();
  if constexpr (recording_build) record_procedure_begins(v[-3], v[-2]);
}

// $@6: (empty), after PROC ID SEMICOLON $@5 const_decls var_decls
void procedure_declared(value* v, value&) {
  if constexpr (recording_build) record_declaration(procedure_kind, v[-5]);
  if (!declare_procedure(v[-5].text)) report_duplicate(symbol_text(v[-5].text));
}

// proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON
//   the inner procedures, "name:", the statement, RET
void procedure(value* v, value&) {
  insert_name_label(origin(v[1]), v[8].mark, v[1].text);
  emit_return(origin(v[9]));
  if constexpr (recording_build) record_procedure_ends(range_of(v, 10));
  leave_procedure();
}
