// The table builder and the parse engine: automaton sizes, the order of
// reductions, and the syntax-error reports.
#include "frontend/parser.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <utility>

#include "frontend/full_grammar.h"
#include "frontend/full_tables.h"
#include "kelc-basic/grammar.h"
#include "tests/unit/source_file.h"

namespace {

// The tables compiled in are those the builder derives from the grammar.
void expect_same(const parse_tables& compiled, const grammar_text& grammar) {
  parse_table_data built = build_parse_tables(grammar);
  parse_tables fresh = built.view();
  ASSERT_EQ(compiled.state_count, fresh.state_count);
  ASSERT_EQ(compiled.accept_state, fresh.accept_state);
  for (int s = 0; s < fresh.state_count; ++s) {
    EXPECT_EQ(compiled.default_rule[s], fresh.default_rule[s]);
    for (int t = 0; t < fresh.terminal_count; ++t) EXPECT_EQ(compiled.shift_target(s, t), fresh.shift_target(s, t));
  }
}

TEST(ParseTables, CompiledTablesMatchTheGrammar) {
  expect_same(full_tables, full_grammar());
  expect_same(basic_tables, basic_grammar());
}

std::ostringstream reductions;

template <int rule>
void record(semantic_value*, semantic_value&) {
  reductions << rule << ' ';
}

template <int... rules>
constexpr std::array<action_fn, sizeof...(rules)> recorders(std::integer_sequence<int, rules...>) {
  return {record<rules>...};
}

// An action for each rule that notes its number.
constexpr auto recording = recorders(std::make_integer_sequence<int, 64>{});

struct parse_outcome {
  int result;
  std::string rules;
  std::string errors;
};

parse_outcome parse(const parse_tables& tables, const std::string& source) {
  scanner_source input(source);
  reductions.str("");
  parse_tables recorded = tables;
  recorded.actions = recording.data();
  set_translation(recorded);
  testing::internal::CaptureStderr();
  int result = yyparse();
  std::string errors = testing::internal::GetCapturedStderr();
  return {result, reductions.str(), errors};
}

TEST(ParseTables, AutomatonSizes) {
  EXPECT_EQ(full_tables.state_count, 83);
  EXPECT_EQ(basic_tables.state_count, 63);
}

struct reduction_case {
  std::string source;
  std::string rules;
};

class WorkedParse : public testing::TestWithParam<reduction_case> {};

TEST_P(WorkedParse, ReducesInOrder) {
  parse_outcome p = parse(full_tables, GetParam().source);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.errors, "");
  EXPECT_EQ(p.rules, GetParam().rules + " ");
}

// Operator grouping (all to the right, `not` ending before and/or), the
// dangling else, and right-recursive lists reduced from their end.
const reduction_case worked[] = {
    {"in/out x; x := 1 + 2 * 3.", "2 12 3 5 10 15 28 33 28 35 28 31 31 22 4"},
    {"in/out x; x := x - 1 - 1.", "2 12 3 5 10 15 29 34 28 34 28 31 31 22 4"},
    {"in/out x; x := (1 + 2) * 3.", "2 12 3 5 10 15 28 33 28 31 30 35 28 31 22 4"},
    {"in/out x; x := not x + 1 and x.", "2 12 3 5 10 15 29 33 28 43 29 31 31 32 22 4"},
    {"in/out x; x := not x and x + 1.", "2 12 3 5 10 15 29 32 43 29 33 28 31 31 22 4"},
    {"in/out x; x := not not x or x.", "2 12 3 5 10 15 29 32 32 44 29 31 22 4"},
    {"in/out x; if x then if x then x := 1 else x := 2.", "2 12 3 5 10 15 29 29 28 22 28 22 27 26 4"},
    {"in/out x; while x < 10 do x := x + 1.", "2 12 3 5 10 15 29 42 28 31 29 33 28 31 22 24 4"},
    {"in/out x; proc p; proc q; x := 1; x := 2; x := 3.",
     "2 12 3 5 10 17 5 10 18 17 5 10 18 15 28 22 19 15 16 28 22 19 15 16 28 22 4"},
    {"in/out a, b; const c = 1, d = 2; var e; proc p; var f; begin f := c; p() end; begin a := b; p() end.",
     "2 13 12 14 3 8 7 9 6 12 11 17 5 12 11 18 15 29 22 23 20 21 25 19 15 16 29 22 23 20 21 25 4"},
};

INSTANTIATE_TEST_SUITE_P(Full, WorkedParse, testing::ValuesIn(worked));

struct error_case {
  const parse_tables* tables;
  std::string source;
  std::string message;  // empty: accepted
  int result = 1;
};

class SyntaxError : public testing::TestWithParam<error_case> {};

TEST_P(SyntaxError, Reported) {
  const error_case& c = GetParam();
  parse_outcome p = parse(*c.tables, c.source);
  EXPECT_EQ(p.errors, c.message.empty() ? "" : "SYNTACTIC ERROR (Line 1): " + c.message + "\n");
  EXPECT_EQ(p.result, c.result);
  EXPECT_EQ(yynerrs, c.result == 1 ? 1 : 0);
}

// One case per kind of list the messages show: none, one, several, and
// more than four (only the unexpected token named).
const error_case errors[] = {
    {&full_tables, "", "syntax error, unexpected $end, expecting INOUT"},
    {&full_tables, "in/out x; const c = 1 d = 2; x := 1.", "syntax error, unexpected ID, expecting SEMICOLON"},
    {&full_tables, "in/out x; begin x := 1; end.", "syntax error, unexpected END, expecting BEGN or IF or WHILE or ID"},
    {&full_tables, "in/out x; x := 1 +.", "syntax error, unexpected DOT, expecting OPEN or NUM or ID or NOT"},
    {&full_tables, "in/out x; if x x := 1.", "syntax error, unexpected ID"},
    {&full_tables, "in/out x; x := 1. x", "syntax error, unexpected ID, expecting $end"},
    {&full_tables, "in/out x; x := 1 mod 2.", "syntax error, unexpected ID, expecting DOT"},
    {&basic_tables, "in/out x; x := 1.", "syntax error, unexpected INOUT, expecting BEGN or IF or WHILE or ID"},
    {&basic_tables, "const c := 1;", "syntax error, unexpected ASSIGN, expecting EQ"},
    {&basic_tables, "x := (1 + 2.", "syntax error, unexpected DOT"},
    {&basic_tables, "var x; x := 1..", "syntax error, unexpected DOT, expecting $end"},
};

INSTANTIATE_TEST_SUITE_P(Messages, SyntaxError, testing::ValuesIn(errors));

// The stack holds 199 symbols; the 200th push ends the parse.
TEST(ParseStack, ExhaustedWithoutCounting) {
  std::string chain = "in/out x; x := 1";
  for (int i = 0; i < 94; ++i) chain += " + 1";
  parse_outcome p = parse(full_tables, chain + ".");
  EXPECT_EQ(p.result, 2);
  EXPECT_EQ(p.errors, "SYNTACTIC ERROR (Line 1): memory exhausted\n");
  EXPECT_EQ(yynerrs, 0);
}

}  // namespace
