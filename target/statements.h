// Code of the statements and expressions every program translates alike.
// Labels are taken from jumplabel_counter as each construct is completed,
// so inner constructs hold the lower numbers.
#pragma once

#include "target/code.h"

// Lk: cond JFALSE Lk+1 body JMP Lk Lk+1:  (two labels)
code while_statement(code condition, code body);
// cond JFALSE Lk then Lk:  (one label)
code if_statement(code condition, code then_part);
// cond JFALSE Lk then JMP Lk+1 Lk: else Lk+1:  (two labels)
code if_else_statement(code condition, code then_part, code else_part);
// Both operands, then the operator's line.
code binary_expression(code left, code op, code right);
// The operand, then NOT.
code not_expression(code operand);
