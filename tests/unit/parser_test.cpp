// The table builder and the parse engine: automaton sizes, the order of
// reductions, and the syntax-error reports.
#include "frontend/parser.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frontend/grammar.h"
#include "frontend/parse_tables.h"
#include "generated/basic_parser.h"
#include "generated/full_parser.h"
#include "tables/parse_table_builder.h"
#include "tests/unit/source_file.h"

namespace {

// The tables compiled in are those the builder derives from the grammar.
void expect_same(const parse_tables& compiled, const grammar_text& grammar) {
  parse_table_data built = build_parse_tables(grammar);
  parse_tables fresh = built.view();
  // The loops below index the compiled arrays by the fresh table's state numbers, so a difference
  // in state_count has to stop the comparison here, or a smaller compiled table would be read past
  // its end. ASSERT leaves only this function: after a mismatch in the full tables the basic ones
  // are still compared.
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

// The productions reduced so far, as the grammar writes them.
const grammar_text* parsed_grammar;
// An action receives nothing but semantic values, so record finds the grammar and this list in
// globals. parse sets the one and empties the other before each run.
std::vector<std::string> reductions;

// Rules are numbered from 1 in the order of the grammar's production list.
template <int rule>
void record(semantic_value*, semantic_value&) {
  // Rule 1 is productions[0], hence the subtraction. record<0> would read before the start of the
  // list, so it must not be called.
  reductions.emplace_back(parsed_grammar->productions[rule - 1]);
}

// Turns the sequence 0, 1, ..., 63 into {record<0>, record<1>, ..., record<63>}, so that index n
// holds the function for rule n. Functions numbered past the end of a grammar index its list only
// if called, but a grammar that reached rule 64 would need a longer sequence.
template <int... rules>
constexpr std::array<action_fn, sizeof...(rules)> recorders(std::integer_sequence<int, rules...>) {
  return {record<rules>...};
}

// An action for each rule that notes its production, bound to the
// programs' engines in place of their own.
constexpr auto recording = recorders(std::make_integer_sequence<int, 64>{});

// Handed to the parser templates as a type, so the actions are fixed at compile time. on_shift is
// null, which leaves the reductions as the only thing recorded.
struct recording_bindings {
  static constexpr const auto& actions = recording;
  static constexpr token_fn on_shift = nullptr;
};

// The tests expect result to be 0 for accepted source, 1 after a syntax error and 2 when the stack
// is exhausted. After a failure, productions still holds what was reduced up to that point.
struct parse_outcome {
  int result;
  std::vector<std::string> productions;
  std::string errors;
};

// Parses source with the recording actions in place of the compiler's own. The grammar and the
// engine are both picked by the address of tables, so callers must pass full_tables or
// basic_tables itself: a copy of full_tables would be taken for the basic one.
parse_outcome parse(const parse_tables& tables, const std::string& source) {
  scanner_source input(source);
  parsed_grammar = &tables == &full_tables ? &full_grammar() : &basic_grammar();
  reductions.clear();
  // Only this copy gets the recording engine, so the shared tables keep their own parse function.
  // The address tests use `tables`, since the copy's address matches neither.
  parse_tables recorded = tables;
  recorded.parse = &tables == &full_tables ? full_parser<recording_bindings> : basic_parser<recording_bindings>;
  set_translation(recorded);
  testing::internal::CaptureStderr();
  int result = yyparse();
  std::string errors = testing::internal::GetCapturedStderr();
  // The list is returned by value, so the outcome survives the clear at the start of the next
  // parse.
  return {result, reductions, errors};
}

// Pins the number of states, so a change to a grammar that alters its automaton shows up here even
// when the compiled tables agree with the builder, and these numbers must then be updated with it.
TEST(ParseTables, AutomatonSizes) {
  EXPECT_EQ(full_tables.state_count, 83);
  EXPECT_EQ(basic_tables.state_count, 63);
}

struct reduction_case {
  std::string source;
  std::vector<std::string> productions;
};

// What a program of one header variable and one statement reduces: the
// header and the empty declarations, the statement, then the program.
std::vector<std::string> main_statement(std::vector<std::string> statement) {
  // The $@ productions are empty ones that stand for actions in the middle of a rule, which is why
  // "$@1:" comes before the variable list it precedes in the source. The three declaration lists
  // are empty here but are still reduced, each by its empty production.
  std::vector<std::string> all = {"$@1:", "var_ids: ID", "$@2:", "const_decls:", "var_decls:", "proc_decls:"};
  all.insert(all.end(), statement.begin(), statement.end());
  all.emplace_back("prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT");
  return all;
}

// The order of reductions shows the grouping. For x - 1 - 1 both "expression operator expression"
// lines come after the last NUM, so the right-hand pair is reduced first and the source is read as
// x - (1 - 1). In (1 + 2) * 3 the first of them comes before "operator: MUL", because the closing
// parenthesis forces it.
class WorkedParse : public testing::TestWithParam<reduction_case> {};

TEST_P(WorkedParse, ReducesInOrder) {
  parse_outcome p = parse(full_tables, GetParam().source);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.errors, "");
  EXPECT_EQ(p.productions, GetParam().productions);
}

// Operator grouping (all to the right, `not` ending before and/or), the
// dangling else, and right-recursive lists reduced from their end.
const reduction_case worked[] = {
    {"in/out x; x := 1 + 2 * 3.",
     main_statement({"expression: NUM", "operator: ADD", "expression: NUM", "operator: MUL", "expression: NUM",
                     "expression: expression operator expression", "expression: expression operator expression",
                     "statement: ID ASSIGN expression"})},
    {"in/out x; x := x - 1 - 1.",
     main_statement({"expression: ID", "operator: SUB", "expression: NUM", "operator: SUB", "expression: NUM",
                     "expression: expression operator expression", "expression: expression operator expression",
                     "statement: ID ASSIGN expression"})},
    {"in/out x; x := (1 + 2) * 3.",
     main_statement({"expression: NUM", "operator: ADD", "expression: NUM",
                     "expression: expression operator expression", "expression: OPEN expression CLOSE", "operator: MUL",
                     "expression: NUM", "expression: expression operator expression",
                     "statement: ID ASSIGN expression"})},
    {"in/out x; x := not x + 1 and x.",
     main_statement({"expression: ID", "operator: ADD", "expression: NUM", "operator: AND", "expression: ID",
                     "expression: expression operator expression", "expression: expression operator expression",
                     "expression: NOT expression", "statement: ID ASSIGN expression"})},
    {"in/out x; x := not x and x + 1.",
     main_statement({"expression: ID", "expression: NOT expression", "operator: AND", "expression: ID", "operator: ADD",
                     "expression: NUM", "expression: expression operator expression",
                     "expression: expression operator expression", "statement: ID ASSIGN expression"})},
    {"in/out x; x := not not x or x.",
     main_statement({"expression: ID", "expression: NOT expression", "expression: NOT expression", "operator: OR",
                     "expression: ID", "expression: expression operator expression",
                     "statement: ID ASSIGN expression"})},
    {"in/out x; if x then if x then x := 1 else x := 2.",
     main_statement({"expression: ID", "expression: ID", "expression: NUM", "statement: ID ASSIGN expression",
                     "expression: NUM", "statement: ID ASSIGN expression",
                     "statement: IF expression THEN statement ELSE statement",
                     "statement: IF expression THEN statement"})},
    {"in/out x; while x < 10 do x := x + 1.",
     main_statement({"expression: ID", "operator: LT", "expression: NUM", "expression: expression operator expression",
                     "expression: ID", "operator: ADD", "expression: NUM", "expression: expression operator expression",
                     "statement: ID ASSIGN expression", "statement: WHILE expression DO statement"})},
    {"in/out x; proc p; proc q; x := 1; x := 2; x := 3.",
     {"$@1:",
      "var_ids: ID",
      "$@2:",
      "const_decls:",
      "var_decls:",
      "$@5:",
      "const_decls:",
      "var_decls:",
      "$@6:",
      "$@5:",
      "const_decls:",
      "var_decls:",
      "$@6:",
      "proc_decls:",
      "expression: NUM",
      "statement: ID ASSIGN expression",
      "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON",
      "proc_decls:",
      "proc_decls: proc proc_decls",
      "expression: NUM",
      "statement: ID ASSIGN expression",
      "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON",
      "proc_decls:",
      "proc_decls: proc proc_decls",
      "expression: NUM",
      "statement: ID ASSIGN expression",
      "prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT"}},
    {"in/out a, b; const c = 1, d = 2; var e; proc p; var f; begin f := c; p() end; begin a := b; p() end.",
     {"$@1:",
      "$@4:",
      "var_ids: ID",
      "var_ids: ID COMMA $@4 var_ids",
      "$@2:",
      "$@3:",
      "const_ids: ID EQ NUM",
      "const_ids: ID EQ NUM COMMA $@3 const_ids",
      "const_decls: CONST const_ids SEMICOLON",
      "var_ids: ID",
      "var_decls: VAR var_ids SEMICOLON",
      "$@5:",
      "const_decls:",
      "var_ids: ID",
      "var_decls: VAR var_ids SEMICOLON",
      "$@6:",
      "proc_decls:",
      "expression: ID",
      "statement: ID ASSIGN expression",
      "statement: ID OPEN CLOSE",
      "statements: statement",
      "statements: statement SEMICOLON statements",
      "statement: BEGN statements END",
      "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON",
      "proc_decls:",
      "proc_decls: proc proc_decls",
      "expression: ID",
      "statement: ID ASSIGN expression",
      "statement: ID OPEN CLOSE",
      "statements: statement",
      "statements: statement SEMICOLON statements",
      "statement: BEGN statements END",
      "prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT"}},
};

// No name generator is given, so the cases are named by their position from 0: a failure in
// ReducesInOrder/4 is the row for `not x and x + 1`. Inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Full, WorkedParse, testing::ValuesIn(worked));

// tables is a pointer to the original object because parse goes by its address. message leaves out
// the line prefix and the newline, which the test adds. As result defaults to 1, a row for
// accepted source must set it to 0 as well as leave message empty.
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
  // yynerrs is a global that the next parse changes, so it is read right after this one. It counts
  // the one syntax error and stays 0 for the other results.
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

// The expected tokens are those of the state reached after default reductions. In `x := 1 mod 2`,
// mod arrives as an ID. No operator matches it, so the assignment is reduced to a statement first,
// and the message lists only DOT, although an operator could also have followed the 1.
INSTANTIATE_TEST_SUITE_P(Messages, SyntaxError, testing::ValuesIn(errors));

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct exhaustion_case {
  std::string source;
  std::string last_reduced;  // by the push that fails, if a reduction's
};

class ParseStack : public testing::TestWithParam<exhaustion_case> {};

// Running out of stack is told apart from a syntax error in three ways: yyparse returns 2 and not
// 1, the message has no "syntax error" part, and yynerrs stays 0.
TEST_P(ParseStack, ExhaustedWithoutCounting) {
  parse_outcome p = parse(full_tables, GetParam().source);
  EXPECT_EQ(p.result, 2);
  EXPECT_EQ(p.errors, "SYNTACTIC ERROR (Line 1): memory exhausted\n");
  EXPECT_EQ(yynerrs, 0);
  // back() on an empty vector is undefined, so this check has to end the test and not merely
  // record a failure.
  ASSERT_FALSE(p.productions.empty());
  if (!GetParam().last_reduced.empty()) {
    EXPECT_EQ(p.productions.back(), GetParam().last_reduced);
  }
}

// The stack holds 199 symbols; the 200th push ends the parse, a shift's or
// a reduction's. Each procedure header keeps seven symbols on the stack,
// so the 200th push in the second case is that of the empty "$@3:", after
// its action ran.
const exhaustion_case exhaustions[] = {
    {"in/out x; x := 1" + repeated(" + 1", 94) + ".", ""},
    {"in/out x;" + repeated(" proc p;", 27) + " const c = 1, d = 1;", "$@3:"},
};

// The count includes the start state as the first push. In the first case eight symbols precede
// the statement, `x := 1` makes 11, and each " + 1" leaves two more, since grouping to the right
// postpones every reduction: 11 + 2 * 94 = 199, and the start state makes 200. In the second, 7
// symbols and 26 whole headers make 189, the last header adds 4 up to "$@5:", and `const c = 1,`
// adds 5, so "$@3:" is symbol 199.
INSTANTIATE_TEST_SUITE_P(Depth, ParseStack, testing::ValuesIn(exhaustions));

}  // namespace
