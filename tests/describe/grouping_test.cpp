// The grouping trap: expressions that the compilers group (one priority,
// to the right) other than ordinary arithmetic would, found from the
// compiler's own reductions.
#include "describe/grouping.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "describe/describe.h"

namespace {

struct grouping_case {
  std::string expression;  // the right side of one assignment
  std::string as_grouped;  // empty: no trap
  std::string as_usual;
};

void PrintTo(const grouping_case& c, std::ostream* os) { *os << c.expression; }

class Grouping : public testing::TestWithParam<grouping_case> {};

TEST_P(Grouping, IsFoundWhereTheReadingsDiffer) {
  const grouping_case& c = GetParam();
  std::string source = "in/out a, b, c, s, x, r;\nr :=\n  " + c.expression + ".\n";
  described_program described = describe(kelc_compiler, source);
  ASSERT_EQ(described.diagnostics, "");
  std::vector<grouping_trap> traps = grouping_traps(described.description, source);
  if (c.as_grouped.empty()) {
    EXPECT_TRUE(traps.empty()) << traps.front().as_grouped;
    return;
  }
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(traps[0].expression.text(source), c.expression);
  EXPECT_EQ(traps[0].expression.line, 3u);
  EXPECT_EQ(traps[0].expression.column, 3u);
  EXPECT_EQ(traps[0].as_grouped, c.as_grouped);
  EXPECT_EQ(traps[0].as_usual, c.as_usual);
}

const grouping_case cases[] = {
    // The readings agree: no warning.
    {"a + b + c", "", ""},
    {"a + b - c", "", ""},
    {"a * b * c", "", ""},
    {"a and b and c", "", ""},
    {"a + b * c", "", ""},
    {"a = b + c", "", ""},
    {"a + (b - c) - 1", "", ""},
    {"(a - b) - c", "", ""},
    {"not a = b", "", ""},
    {"not a and b", "", ""},
    {"a or b and c", "", ""},
    // They differ.
    {"a - b * c = 0", "a - (b * (c = 0))", "(a - (b * c)) = 0"},
    {"(s + 1) * (s + 1) <= x", "(s + 1) * ((s + 1) <= x)", "((s + 1) * (s + 1)) <= x"},
    {"a - b - c", "a - (b - c)", "(a - b) - c"},
    {"a * b + c", "a * (b + c)", "(a * b) + c"},
    {"a * b / c", "a * (b / c)", "(a * b) / c"},
    {"a / b * c", "a / (b * c)", "(a / b) * c"},
    {"a = b = c", "a = (b = c)", "(a = b) = c"},
    {"a and b or c", "a and (b or c)", "(a and b) or c"},
    {"not a + b = c", "not (a + (b = c))", "not ((a + b) = c)"},
    {"not a = b and c", "not (a = (b and c))", "(not (a = b)) and c"},
    // Keywords in capitals are the same operators, and are written as spelled.
    {"a AND b Or c", "a AND (b Or c)", "(a AND b) Or c"},
    {"NOT a = b AND c", "NOT (a = (b AND c))", "(NOT (a = b)) AND c"},
    {"a AND b and c", "a AND (b and c)", "(a AND b) and c"},
    {"a <> b < c", "a <> (b < c)", "(a <> b) < c"},
    // Written over lines, the texts are on one.
    {"a\n  - b\n  - c", "a - (b - c)", "(a - b) - c"},
};

INSTANTIATE_TEST_SUITE_P(Expressions, Grouping, testing::ValuesIn(cases));

// Each operator carries the instruction the compiler made of it, whatever
// its spelling.
TEST(Grouping, OperatorsCarryTheirInstruction) {
  std::string source = "in/out a, b, r;\nr := NOT a + b - a * b / a = b <> a >= b > a <= b < a AND b Or a.\n";
  described_program described = describe(kelc_compiler, source);
  ASSERT_EQ(described.diagnostics, "");
  ASSERT_EQ(described.description.operators.size(), 13u);
  for (const operator_use& o : described.description.operators) {
    std::string spelled(o.op.text(source));
    for (char& c : spelled) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(spelled, sign(o.instruction));
  }
}

// A parenthesised part is an expression of its own, and each trap is
// found once, in source order.
TEST(Grouping, ParenthesesHoldTheirOwnTraps) {
  std::string source =
      "in/out a, b, c, r;\nbegin\n  r := a * (b - c - a);\n  while a - b - c > 0 do a := a - 1\nend.\n";
  described_program described = describe(kelc_compiler, source);
  std::vector<grouping_trap> traps = grouping_traps(described.description, source);
  ASSERT_EQ(traps.size(), 2u);
  EXPECT_EQ(traps[0].expression.text(source), "b - c - a");
  EXPECT_EQ(traps[0].as_grouped, "b - (c - a)");
  EXPECT_EQ(traps[1].expression.text(source), "a - b - c > 0");
  EXPECT_EQ(traps[1].as_usual, "((a - b) - c) > 0");
}

// An operator's left operand may be an operation (`not a`) that ended
// before an expression in parentheses inside its right one: each is found
// as the compiler reduced it, whatever lies between.
TEST(Grouping, OperandsAcrossParenthesesInside) {
  std::string source =
      "in/out a, b, c, d, r;\nbegin\n"
      "  r := not a and (b * c + d);\n"
      "  r := not a * b + c and (b * c + d) - (a - b - c) * 2;\n"
      "  r := not (a) and not (b * c + d) or c\nend.\n";
  described_program described = describe(kelc_compiler, source);
  ASSERT_EQ(described.diagnostics, "");
  std::vector<std::string> found;
  for (const grouping_trap& t : grouping_traps(described.description, source))
    found.push_back(std::to_string(t.expression.line) + ":" + std::to_string(t.expression.column) + " " +
                    trap_words(t, source));
  std::vector<std::string> expected = {
      "3:19 'b * c + d' groups as 'b * (c + d)', not as '(b * c) + d'",
      "4:8 'not a * b + c and (b * c + d) - (a - b - c) * 2' groups as "
      "'not (a * (b + (c and ((b * c + d) - ((a - b - c) * 2)))))', not as "
      "'(not ((a * b) + c)) and ((b * c + d) - ((a - b - c) * 2))'",
      "4:27 'b * c + d' groups as 'b * (c + d)', not as '(b * c) + d'",
      "4:41 'a - b - c' groups as 'a - (b - c)', not as '(a - b) - c'",
      "5:8 'not (a) and not (b * c + d) or c' groups as '(not (a)) and ((not (b * c + d)) or c)', not as "
      "'((not (a)) and (not (b * c + d))) or c'",
      "5:25 'b * c + d' groups as 'b * (c + d)', not as '(b * c) + d'",
  };
  EXPECT_EQ(found, expected);
}

// What the compile did not read is not warned about, and a compile that
// stopped early is no fault.
TEST(Grouping, ProgramsWithErrors) {
  std::string source = "in/out a, r;\nr := a - a - a;\nr := a - .\n";
  described_program described = describe(kelc_compiler, source);
  ASSERT_NE(described.status, 0);
  std::vector<grouping_trap> traps = grouping_traps(described.description, source);
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(traps[0].expression.line, 2u);
}

}  // namespace
