/*
 * Builds the code of a construct when its grammar rule is completed, from the parts' codes found
 * in `v` by their place in the rule. Keywords and separators hold places too, which is why the
 * indexes skip. Results are stored through set_code.
 */
#include "target/statement_actions.h"

#include "frontend/tokens.h"
#include "target/instructions.h"
#include "target/labels.h"

void set_code(semantic_value& result, code c) {
  result.text.clear();
  result.code = c;
}

void no_code_action(semantic_value*, semantic_value& result) { set_code(result, no_code); }

void statement_list_action(semantic_value* v, semantic_value& result) {
  set_code(result, code_join(v[0].code, v[2].code));
}

void inner_part_action(semantic_value* v, semantic_value& result) { set_code(result, v[1].code); }

void while_action(semantic_value* v, semantic_value& result) {
  // code_while uses the number it is given and the next one, so both are taken together.
  set_code(result, code_while(take_labels(2), v[1].code, v[3].code));
}

void if_action(semantic_value* v, semantic_value& result) {
  set_code(result, code_if(take_labels(1), v[1].code, v[3].code));
}

void if_else_action(semantic_value* v, semantic_value& result) {
  set_code(result, code_if_else(take_labels(2), v[1].code, v[3].code, v[5].code));
}

void number_action(semantic_value* v, semantic_value& result) { set_code(result, lit_line(v[0].text)); }

void binary_action(semantic_value* v, semantic_value& result) {
  // The operator stands between its operands in the source but is joined last, since a stack
  // machine needs both values first.
  set_code(result, code_join(code_join(v[0].code, v[2].code), v[1].code));
}

void not_action(semantic_value* v, semantic_value& result) {
  set_code(result, code_join(v[1].code, operator_line(NOT)));
}

void operator_code(int token, semantic_value& result) { set_code(result, operator_line(token)); }
