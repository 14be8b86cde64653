// The automaton report: the states and moves are the compiled tables',
// the lookahead sets are LALR(1), and the conflicts are shown settled as
// the tables settle them.
#include "explain/automaton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "driver/compilers.h"
#include "explain/automaton_dot.h"
#include "explain/automaton_report.h"
#include "frontend/grammar.h"
#include "frontend/parse_tables.h"

namespace {

// The state whose kernel holds the item.
int state_with(const automaton& a, lr_item item) {
  for (int s = 0; s < a.state_count(); ++s)
    for (const lr_item& i : a.lr.items[static_cast<std::size_t>(s)])
      if (i == item && automaton::kernel(i)) return s;
  return -1;
}

// The report's lines from "state S," up to the blank line after them.
std::string state_section(const automaton& a, int s) {
  std::ostringstream report;
  write_automaton_report(a, "test", report);
  std::string text = report.str();
  std::size_t from = text.find("\nstate " + std::to_string(s) + ",");
  std::size_t to = text.find("\n\n", from + 1);
  return text.substr(from + 1, to - from);
}

struct grammar_case {
  const char* name;
  const grammar_text& grammar;
  const parse_tables& compiled;
  int states;
};

TEST(Automaton, IsTheCompiledTablesAutomaton) {
  for (const grammar_case& c : {grammar_case{"full", full_grammar(), full_tables, 83},
                                grammar_case{"basic", basic_grammar(), basic_tables, 63}}) {
    SCOPED_TRACE(c.name);
    automaton a = describe_automaton(c.grammar);
    ASSERT_EQ(a.state_count(), c.states);
    ASSERT_EQ(c.compiled.state_count, c.states);
    for (int s = 0; s < a.state_count(); ++s) {
      EXPECT_EQ(a.lr.tables.default_rule[static_cast<std::size_t>(s)], c.compiled.default_rule[s]);
      for (const automaton_move& m : a.moves[static_cast<std::size_t>(s)]) {
        int table =
            m.symbol < a.terminal_count() ? c.compiled.shift_target(s, m.symbol) : c.compiled.goto_state(s, m.symbol);
        // A move the tables lack is a shift a preference turned into a reduction.
        if (table < 0) {
          EXPECT_TRUE(a.name(m.symbol) == "AND" || a.name(m.symbol) == "OR") << s;
        } else {
          EXPECT_EQ(table, m.to) << s;
        }
      }
    }
    // Operators after `not` (12) and in a binary expression (12) and the
    // dangling else.
    EXPECT_EQ(a.conflict_count(), 25);
  }
}

TEST(Automaton, DanglingElseShiftsIntoTheInnerIf) {
  automaton a = describe_automaton(full_grammar());
  int s = state_with(a, {26, 4});  // statement: IF expression THEN statement .
  ASSERT_EQ(s, 73);
  EXPECT_EQ(state_section(a, s),
            "state 73, entered by statement\n"
            "  reached by: in/out x ; if 1 then x ( )\n"
            "  kernel  26 statement: IF expression THEN statement .  [SEMICOLON DOT END ELSE]\n"
            "  kernel  27 statement: IF expression THEN statement . ELSE statement\n"
            "  shift   ELSE to state 77\n"
            "  reduce  by rule 26 (statement: IF expression THEN statement) on any token not shifted; lookahead "
            "SEMICOLON DOT END ELSE\n"
            "  conflict ELSE: shift to state 77 or reduce by rule 26; the tables shift (the grammar settles every "
            "other conflict so): ELSE carries on statement: IF expression THEN statement . ELSE statement, the "
            "innermost construct, before rule 26 is reduced\n"
            "  so      an else goes with the nearest if: after if ... then statement the else is shifted, so in if a "
            "then if b then x := 1 else x := 2 the else belongs to if b\n");
}

// A state where the parse can stop shows the message a compile stopped
// there writes, asked of the compiler, and the note under it.
TEST(Automaton, ErrorStateShowsTheCompilersMessageAndTheNote) {
  automaton a = describe_automaton(full_grammar());
  int s = state_with(a, {26, 2});  // statement: IF expression . THEN statement
  std::string section = state_section(a, s);
  EXPECT_NE(section.find("  reached by: in/out x ; if 1\n"), std::string::npos) << section;
  EXPECT_NE(section.find("  error   on any token not shifted, as after 'in/out x ; if 1': SYNTACTIC ERROR (Line 1): "
                         "syntax error, unexpected $end\n"
                         "  note    in an if statement, after its condition: one of these may come next: 'then', "
                         "'+', '-', '*', '/', '=', '<>', '>=', '>', '<=', '<', 'or', 'and'\n"),
            std::string::npos)
      << section;
  // Operators group to the right, by the shift after expression operator expression.
  section = state_section(a, state_with(a, {31, 3}));
  EXPECT_NE(section.find("  so      every operator groups to the right"), std::string::npos) << section;
}

TEST(Automaton, ReportShape) {
  automaton a = describe_automaton(basic_grammar());
  std::ostringstream report;
  write_automaton_report(a, "kelc-basic's grammar", report);
  std::string text = report.str();
  EXPECT_EQ(text.substr(0, text.find("rule 2 ")),
            "automaton of kelc-basic's grammar: 63 states, 36 rules, 36 terminals, 12 nonterminals\n"
            "conflicts: 25 shift/reduce (state 36: 12, state 57: 1, state 58: 12), all settled in the tables\n"
            "rule 1 $accept: prog $end\n");
  // `not x and y` reduces `not x` first: the preference, not a shift.
  int s = state_with(a, {24, 2});  // expression: NOT expression .
  std::string section = state_section(a, s);
  EXPECT_NE(section.find("  conflict AND: shift to state 49 or reduce by rule 24; the tables reduce (the grammar's "
                         "preference: expression: NOT expression before AND OR): rule 24 is reduced first, and AND "
                         "comes after the whole expression: NOT expression\n"),
            std::string::npos)
      << section;
  EXPECT_EQ(section.find("  shift   AND"), std::string::npos) << section;
}

// A grammar where the tokens that may follow a nonterminal somewhere
// (EQ after r) must not show as lookahead where they cannot: after `s: r`
// only $end follows. A report that used the follow sets would show a
// conflict on EQ in the state of `s: l . EQ r` and `r: l .`.
const char* const toy_nonterminals[] = {"$accept", "s", "l", "r"};
const char* const toy_productions[] = {
    "$accept: s $end", "s: l EQ r", "s: r", "l: MUL r", "l: ID", "r: l",
};
const grammar_text toy{toy_nonterminals, toy_productions, {}};

TEST(Automaton, LookaheadsAreThoseOfTheState) {
  automaton a = describe_automaton(toy);
  EXPECT_EQ(a.conflict_count(), 0);
  struct expected {
    lr_item item;
    const char* lookahead;
  };
  for (const expected& e : {expected{{6, 1}, "$end"}, expected{{4, 2}, "$end EQ"}, expected{{5, 1}, "$end EQ"}}) {
    int s = state_with(a, e.item);
    ASSERT_GE(s, 0);
    std::string section = state_section(a, s);
    EXPECT_NE(section.find(a.item_text(e.item) + "  [" + e.lookahead + "]"), std::string::npos) << section;
  }
}

}  // namespace

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Graphviz reads the drawing.
void expect_dot_parses(const std::string& dot) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) return;
  FILE* pipe = popen("dot -Tcanon > /dev/null", "w");
  ASSERT_NE(pipe, nullptr);
  std::fwrite(dot.data(), 1, dot.size(), pipe);
  EXPECT_EQ(pclose(pipe), 0);
}

}  // namespace

// The whole drawing leaves out the twelve states that each read one
// operator token; every other state is in one group of what it reads.
TEST(Automaton, WholeDrawingDrawsTheOperatorsAsOneEdge) {
  automaton a = describe_automaton(full_grammar());
  std::ostringstream dot;
  write_automaton_dot(a, "kelc's grammar", dot);
  std::string text = dot.str();
  EXPECT_EQ(count_of(text, " [label=\"state "), static_cast<std::size_t>(a.state_count() - 12));
  EXPECT_EQ(count_of(text, "subgraph cluster_"), 5u);
  EXPECT_EQ(text.find("label=\"ADD\""), std::string::npos);
  EXPECT_NE(text.find("label=\"operator (any of 12)\", style=dashed"), std::string::npos);
  expect_dot_parses(text);
}

// One compile's path: each state the parse entered once, numbered in the
// order entered; the state where it stopped on a syntax error marked.
TEST(Automaton, PathDrawingNumbersTheStatesAsEntered) {
  automaton a = describe_automaton(full_grammar());
  std::ostringstream dot;
  write_path_dot(a, kelc_compiler, "in/out x; x := 1 +.", "kelc's grammar", dot);
  std::string text = dot.str();
  EXPECT_NE(text.find("  0 [label=\"1. state 0\\l"), std::string::npos) << text;
  EXPECT_NE(text.find("  1 [label=\"2. state 1\\l"), std::string::npos) << text;
  // The shortest input of the state after an operator, and the `.` it
  // cannot take: the parse stops there.
  int after_operator = state_with(a, {31, 2});
  EXPECT_NE(text.find(": the parse stopped here"), std::string::npos) << text;
  EXPECT_NE(text.find("state " + std::to_string(after_operator) + ": the parse stopped here"), std::string::npos)
      << text;
  EXPECT_EQ(count_of(text, "the parse stopped here"), 1u);
  // Numbers run from 1 without a gap.
  std::size_t states = count_of(text, ". state ");
  for (std::size_t k = 1; k <= states; ++k)
    EXPECT_NE(text.find("[label=\"" + std::to_string(k) + ". state "), std::string::npos) << k;
  expect_dot_parses(text);
}
