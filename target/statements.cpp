/*
 * Composes statement and expression codes from finished parts, drawing fresh labels for control
 * statements.
 */
#include "target/statements.h"

#include "frontend/tokens.h"
#include "target/instructions.h"
#include "target/labels.h"

code while_statement(code condition, code body) { return code_while(take_labels(2), condition, body); }

code if_statement(code condition, code then_part) { return code_if(take_labels(1), condition, then_part); }

code if_else_statement(code condition, code then_part, code else_part) {
  // Two labels are taken at once because the construct uses a number and its successor.
  return code_if_else(take_labels(2), condition, then_part, else_part);
}

// `a - b` becomes the code of a, of b, then the SUB line.
code binary_expression(code left, code op, code right) { return code_join(code_join(left, right), op); }

code not_expression(code operand) { return code_join(operand, operator_line(NOT)); }
