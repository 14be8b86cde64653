// The note under a syntax error: in every state where the parse can stop
// on a token it cannot take, the state's shortest input and such a token
// stop the compile there, and the note names what the state reads and
// exactly the tokens its compiled tables shift.
#include "explain/syntax_note.h"

#include <gtest/gtest.h>

#include <string>

#include "describe/describe.h"
#include "driver/compilers.h"
#include "explain/shortest_inputs.h"
#include "frontend/item_words.h"
#include "frontend/parse_tables.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

namespace {

struct compiler_case {
  const char* name;
  const compiler& chosen;
  const parse_tables& compiled;
};

const compiler_case compilers[] = {
    {"kelc", kelc_compiler, full_tables},
    {"kelc-proc", kelc_proc_compiler, full_tables},
    {"kelc-basic", kelc_basic_compiler, basic_tables},
};

int code_of(int terminal) {
  return terminal == end_terminal ? END_OF_INPUT : terminal - first_token_terminal + FIRST_TOKEN;
}

// A terminal as the note spells it, and as a source writes it.
std::string spelled(int terminal) {
  int code = code_of(terminal);
  if (code == END_OF_INPUT) return "the end of the file";
  if (code == ID) return "a name";
  if (code == NUM) return "a number";
  for (const scanner_rule& rule : scanner_rules())
    if (rule.token == code && rule.kind != pattern_kind::regex) return std::string("'") + rule.pattern + "'";
  return "";
}

std::string source_text(int terminal) {
  int code = code_of(terminal);
  if (code == END_OF_INPUT) return "";
  if (code == ID) return "x";
  if (code == NUM) return "1";
  std::string quoted = spelled(terminal);
  return quoted.substr(1, quoted.size() - 2);
}

// Terminals a source can hold: the end, and every token with a scanner
// rule.
bool writable(int terminal) {
  return terminal == end_terminal || (terminal >= first_token_terminal && !spelled(terminal).empty());
}

// Where the parse cannot go on without a token it shifts: no reduction.
bool error_state(const parse_tables& t, int s) { return s != t.accept_state && t.default_rule[s] == 0; }

// The words of the state's kernel items read furthest; all of them agree.
std::string words_of(const automaton& a, int s) {
  int most = -1;
  for (const lr_item& item : a.lr.items[static_cast<std::size_t>(s)])
    if (automaton::kernel(item)) most = std::max(most, item.dot);
  std::string words;
  for (const lr_item& item : a.lr.items[static_cast<std::size_t>(s)]) {
    if (!automaton::kernel(item) || item.dot != most) continue;
    const char* found = item_words(a.grammar->productions[static_cast<std::size_t>(item.rule - 1)], item.dot);
    if (found == nullptr) return "";
    if (!words.empty() && words != found) return "";
    words = found;
  }
  return words;
}

TEST(SyntaxNote, EveryKernelItemOfAnErrorStateHasWords) {
  for (const compiler_case& c : compilers) {
    const automaton& a = automaton_of(c.chosen);
    for (int s = 0; s < a.state_count(); ++s) {
      if (!error_state(c.compiled, s)) continue;
      for (const lr_item& item : a.lr.items[static_cast<std::size_t>(s)]) {
        if (!automaton::kernel(item)) continue;
        EXPECT_NE(item_words(a.grammar->productions[static_cast<std::size_t>(item.rule - 1)], item.dot), nullptr)
            << c.name << " state " << s << ": " << a.item_text(item);
      }
      EXPECT_NE(words_of(a, s), "") << c.name << " state " << s << ": its furthest items' words differ";
    }
  }
}

TEST(SyntaxNote, EachErrorStateNamesItsConstructAndEveryTokenItShifts) {
  for (const compiler_case& c : compilers) {
    const automaton& a = automaton_of(c.chosen);
    std::vector<std::vector<int>> inputs = shortest_inputs(a);
    int states = 0;
    for (int s = 0; s < a.state_count(); ++s) {
      if (!error_state(c.compiled, s)) continue;
      ++states;
      SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(s));
      std::string expected = words_of(a, s) + ": one of these may come next: ";
      std::string listed;
      for (int t = 0; t < c.compiled.terminal_count; ++t)
        if (t != error_terminal && c.compiled.shift_target(s, t) >= 0)
          listed += (listed.empty() ? "" : ", ") + spelled(t);
      expected += listed;
      // Some token the state does not shift stops the parse there, at it.
      std::string prefix = source_of(inputs[static_cast<std::size_t>(s)]);
      bool stopped = false;
      for (int t = 0; t < c.compiled.terminal_count && !stopped; ++t) {
        if (!writable(t) || c.compiled.shift_target(s, t) >= 0) continue;
        std::string source = prefix + " " + source_text(t);
        described_program compiled = describe(c.chosen, source);
        const std::optional<parse_stop>& stop = compiled.description.syntax_error;
        if (!stop || stop->state != s || stop->unexpected.begin != prefix.size() + 1) continue;
        stopped = true;
        std::vector<syntax_note> notes = syntax_notes(a, *stop, source);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes[0].text, expected) << source;
        EXPECT_EQ(notes[0].at.begin, stop->unexpected.begin) << source;
      }
      EXPECT_TRUE(stopped) << "no token stops the parse in the state after '" << prefix << "'";
    }
    EXPECT_GT(states, 20) << c.name;
  }
}

}  // namespace

namespace {

// The note on a ';', 'then' or 'do' left out before a statement, which a
// compile of the source with it proves: given where that parse goes on
// past the token, and nowhere else.
struct left_out_case {
  const char* name;
  const compiler& chosen;
  const char* source;
  const char* at;    // the token the note is at; nullptr: no such note
  const char* note;  // the note there
};

const char* const semicolon = "a ';' goes between two statements: one is missing before this one";
const char* const then =
    "'then' goes between an if statement's condition and its statement: it is missing before this one";
const char* const do_ =
    "'do' goes between a while statement's condition and its statement: it is missing before this one";

const left_out_case left_out_cases[] = {
    {"assignment_after_a_while", kelc_compiler, "in/out x;\nbegin\n  while x do x := x - 1\n  x := 2\nend.\n", "x := 2",
     semicolon},
    {"if_second", kelc_compiler, "in/out x;\nbegin x := 1 if x then x := 2 end.\n", "if x then", semicolon},
    {"begin_second", kelc_compiler, "in/out x;\nbegin x := 1 begin x := 2 end end.\n", "begin x := 2", semicolon},
    {"call_second", kelc_compiler, "in/out x;\nproc p; x := 1;\nbegin x := 1 p() end.\n", "p()", semicolon},
    {"nested_blocks", kelc_compiler, "in/out x;\nbegin while x do begin x := x - 1 x := 2 end end.\n", "x := 2",
     semicolon},
    {"in_a_procedure", kelc_compiler, "in/out x;\nproc p; begin x := 1 x := 2 end;\np().\n", "x := 2", semicolon},
    {"two_missing_the_first_noted", kelc_compiler, "in/out x;\nbegin x := 1 x := 2 x := 3 end.\n", "x := 2", semicolon},
    {"kelc_proc", kelc_proc_compiler, "in/out x;\nbegin\n  while x do x := x - 1\n  x := 2\nend.\n", "x := 2",
     semicolon},
    {"kelc_basic", kelc_basic_compiler, "var x;\nbegin x := 1 x := 2 end.\n", "x := 2", semicolon},
    {"then_left_out", kelc_compiler, "in/out x;\nbegin if x x := 1 end.\n", "x := 1", then},
    {"do_left_out", kelc_proc_compiler, "in/out x;\nwhile x x := x - 1.\n", "x := x", do_},
    {"do_left_out_basic", kelc_basic_compiler, "var x;\nwhile x begin x := x - 1 end.\n", "begin x", do_},
    // What is put in would not mend these: the parse takes the name and
    // stops again at once, or a ';' cannot follow the only statement of a
    // block, or the list is of names, not statements.
    {"a_name_alone_after", kelc_compiler, "in/out x;\nbegin x := 1 x end.\n", nullptr, nullptr},
    {"one_statement_without_begin", kelc_compiler, "in/out x;\nx := 1 x := 2.\n", nullptr, nullptr},
    {"names_of_a_declaration", kelc_compiler, "in/out a;\nvar x y;\nbegin a := 1 end.\n", nullptr, nullptr},
    {"basic_one_statement", kelc_basic_compiler, "var x;\nx := 1 x := 2.\n", nullptr, nullptr},
    {"an_operand_not_a_statement", kelc_compiler, "in/out x;\nif x y + 1 then x := 1.\n", nullptr, nullptr},
};

TEST(SyntaxNote, LeftOutTokenOnlyWhereACompileWithItGoesOn) {
  for (const left_out_case& c : left_out_cases) {
    SCOPED_TRACE(c.name);
    std::string source = c.source;
    described_program compiled = describe_part(c.chosen, source, description_part::diagnostics, text_kept::none);
    const std::optional<parse_stop>& stop = compiled.description.syntax_error;
    ASSERT_TRUE(stop);
    std::vector<syntax_note> notes = syntax_notes(c.chosen, *stop, source);
    // The automaton's note comes first, the same as without the compile.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].text, syntax_notes(automaton_of(c.chosen), *stop, source)[0].text);
    if (c.at == nullptr) {
      EXPECT_EQ(notes.size(), 1u);
      continue;
    }
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].text, c.note);
    EXPECT_EQ(notes[1].at.begin, source.find(c.at));
    EXPECT_EQ(notes[1].at.begin, stop->unexpected.begin);
  }
}

// The notes the automaton's state shows stay as they were, without the
// note of a compile.
TEST(SyntaxNote, UsualMistakesKeepTheirOwnNote) {
  for (const char* source : {"in/out x;\nbegin x := 1; end.\n", "in/out x;\nbegin if x then x := 1; else x := 2 end.\n",
                             "in/out x;\nx = 1.\n"}) {
    SCOPED_TRACE(source);
    described_program compiled = describe(kelc_compiler, source);
    ASSERT_TRUE(compiled.description.syntax_error);
    const parse_stop& stop = *compiled.description.syntax_error;
    std::vector<syntax_note> with = syntax_notes(kelc_compiler, stop, source);
    std::vector<syntax_note> without = syntax_notes(automaton_of(kelc_compiler), stop, source);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i].text, without[i].text);
  }
}

}  // namespace
