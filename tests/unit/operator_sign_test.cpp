// The operator-sign column of the instruction set: what a failing
// operation's message writes between its operands, and the spelling the
// scanner's rules give the operator that becomes the instruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "assembly/instruction_set.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"
#include "kelvm/arithmetic.h"

namespace {

struct failure_case {
  opcode op;
  std::int64_t x, y;
  const char* message;
};

TEST(OperatorSign, EachFailingOperationIsWrittenWithItsOwnSign) {
  const failure_case cases[] = {
      {opcode::add, INT64_MAX, 1, "ADD overflows: 9223372036854775807 + 1"},
      {opcode::sub, INT64_MIN, 1, "SUB overflows: -9223372036854775808 - 1"},
      {opcode::mult, INT64_MIN, -2, "MULT overflows: -9223372036854775808 * -2"},
      {opcode::div, INT64_MIN, -1, "DIV overflows: -9223372036854775808 / -1"},
      {opcode::div, 7, 0, "division by zero: 7 / 0"},
  };
  for (const failure_case& c : cases) {
    std::int64_t r = 0;
    EXPECT_FALSE(apply_binary(c.op, c.x, c.y, r)) << c.message;
    EXPECT_EQ(binary_failure(c.op, c.x, c.y), c.message);
  }
}

// Every operator token's instruction carries the sign its scanner rule
// spells, and no other instruction has one.
TEST(OperatorSign, IsTheSpellingOfTheOperatorThatBecomesIt) {
  int signed_instructions = 0;
  for (const token_info& t : token_table) {
    if (!t.instruction) continue;
    int rules = 0;
    for (const scanner_rule& r : scanner_rules()) {
      if (r.action != rule_action::token || r.token != t.code) continue;
      EXPECT_EQ(sign(*t.instruction), std::string_view(r.pattern)) << t.name;
      ++rules;
    }
    EXPECT_EQ(rules, 1) << t.name;
    ++signed_instructions;
  }
  int with_sign = 0;
  for (int i = 0; i < opcode_count; ++i) with_sign += !sign(static_cast<opcode>(i)).empty();
  EXPECT_EQ(with_sign, signed_instructions);
}

}  // namespace
