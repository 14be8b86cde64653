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
