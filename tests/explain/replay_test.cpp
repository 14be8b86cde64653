// The explanation follows the engine: replaying its reads, shifts and
// reductions on the automaton report's tables gives, at every step, the
// state it names and the stack it shows, up to the error or the accept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compilers.h"
#include "explain/automaton.h"
#include "explain/explain_compile.h"
#include "explain/steps_text.h"
#include "tests/file_bytes.h"

namespace {

// One level of the parse stack: a symbol and the state entered on it.
struct stack_entry {
  int symbol;
  int state;
};

// Plays the parser from the text of its steps. Lines must come in the order written, as each is
// checked against the stack and lookahead left by those before it. It keeps a reference to the
// automaton's tables, so the automaton must outlive it.
class replay {
 public:
  explicit replay(const automaton& a) : t_(a.lr.tables) {}

  // Applies one line; a line that fits no pattern changes nothing. A failed ASSERT leaves only the
  // current function, so the caller has to look for fatal failures before it feeds the next line.
  void line(const std::string& text) {
    SCOPED_TRACE(text);
    // In both the shift and the reduce pattern, group 2 is the new state and group 3 the stack,
    // which lets push read either match.
    static const std::regex read("read +([^ ,]+).*"), shift("shift +(\\S+) to state (\\d+) (\\[.*\\])"),
        reduce("reduce +rule (\\d+), .*, to state (\\d+) (\\[.*\\])"),
        error("syntax error in state (\\d+) on (\\S+);.*"), full("stack full: .*");
    std::smatch m;
    if (std::regex_match(text, m, read)) {
      lookahead_ = symbol(m[1]);
    } else if (std::regex_match(text, m, shift)) {
      ASSERT_EQ(symbol(m[1]), lookahead_);
      push(lookahead_, t_.shift[index(top(), lookahead_, t_.terminal_count)], m);
    } else if (std::regex_match(text, m, reduce)) {
      std::size_t rule = std::stoul(m[1]);
      // The right side comes off first, because the goto is taken from the state uncovered beneath
      // it. With six entries and a rule of length 3, three remain and the push makes four; a rule
      // of length 0 removes none.
      stack_.resize(stack_.size() - static_cast<std::size_t>(t_.rule_length[rule]));
      int lhs = t_.rule_lhs[rule];
      // Nonterminals are numbered after the terminals, but the goto table's columns start at 0:
      // with 36 terminals, symbol 38 is column 2.
      push(lhs, t_.go[index(top(), lhs - t_.terminal_count, t_.nonterminal_count)], m);
    } else if (std::regex_match(text, m, error)) {
      ASSERT_EQ(std::stoi(m[1]), top());
      ASSERT_EQ(symbol(m[2]), lookahead_);
      // A negative entry means no shift, so an error reported on a token the state could shift
      // fails here.
      ASSERT_LT(t_.shift[index(top(), lookahead_, t_.terminal_count)], 0);
      ended_ = true;
    } else if (std::regex_match(text, m, full)) {
      // A full stack ends the replay without accepting, and no table entry can confirm it.
      ended_ = true;
    }
  }

  bool accepted() const { return top() == t_.accept_state; }
  bool ended() const { return ended_ || accepted(); }

 private:
  int top() const { return stack_.back().state; }

  // The tables are flat, one row per state: state 2, column 3 of 36 columns is entry 75.
  static std::size_t index(int state, int column, int columns) {
    return static_cast<std::size_t>(state) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
  }

  int symbol(const std::string& name) const {
    for (std::size_t s = 0; s < t_.symbol_names.size(); ++s)
      if (t_.symbol_names[s] == name) return static_cast<int>(s);
    ADD_FAILURE() << "no symbol " << name;
    return -1;
  }

  // The state the tables move to is the one the line names, and the
  // stack it shows is the replayed one.
  void push(int symbol, int to, const std::smatch& line) {
    // The line's number has no sign, so a missing move, which is negative in the tables, fails
    // here before it reaches the stack.
    ASSERT_EQ(to, std::stoi(line[2]));
    stack_.push_back({symbol, to});
    expect_stack(line[3]);
  }

  // "[0 A 1 B 2]", or for a deep stack "[0 ... N more ... Y 8 Z 9]".
  void expect_stack(const std::string& shown) {
    std::istringstream words(shown.substr(1, shown.size() - 2));
    std::vector<std::string> entries;
    for (std::string w; words >> w;) entries.push_back(w);
    // Index 0 is the bottom state, shown without a symbol, so comparison starts at entry 1.
    std::size_t from = 1, at = 1;
    if (entries.size() > 1 && entries[1] == "...") {
      // Five words come before the visible pairs: the bottom state, "...", N, "more" and "...".
      // Nine words therefore show two entries; on a stack of ten, `from` is 8 and N must be 7, the
      // entries between the bottom and those two.
      from = stack_.size() - (entries.size() - 5) / 2;
      ASSERT_EQ(std::stoul(entries[2]) + 1, from) << shown;
      at = 5;
    }
    // Each entry takes two words, symbol and state: "[0 A 1 B 2]" leaves four words for the two
    // entries above the bottom. Checking the count first keeps the loop within `entries`.
    ASSERT_EQ(entries.size() - at, 2 * (stack_.size() - from)) << shown;
    for (std::size_t i = from; i < stack_.size(); ++i, at += 2) {
      EXPECT_EQ(entries[at], t_.symbol_names[static_cast<std::size_t>(stack_[i].symbol)]) << shown;
      EXPECT_EQ(entries[at + 1], std::to_string(stack_[i].state)) << shown;
    }
  }

  const parse_table_data& t_;
  // The bottom entry holds the start state and no symbol, so top() has a state to give before the
  // first shift.
  std::vector<stack_entry> stack_{{-1, 0}};
  int lookahead_ = -1;
  bool ended_ = false;
};

// Compiles the source with its steps written to a temporary file, then returns them with continued
// lines joined, so that each pattern of replay sees a whole step.
std::vector<std::string> explain(const compiler& c, const std::string& source) {
  std::FILE* out = std::tmpfile();
  steps_text text(trace_view::steps, out);
  explain_compile(c, source, false, text);
  std::rewind(out);
  std::vector<std::string> lines;
  char buffer[1 << 12];
  std::string line;
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
    line += buffer;
    // fgets stops at a full buffer too, so pieces are gathered until the newline arrives.
    if (line.back() != '\n') continue;
    line.pop_back();
    // A long line goes on in lines indented four blanks or more.
    if (line.starts_with("    ") && !lines.empty())
      lines.back() += " " + line.substr(line.find_first_not_of(' '));
    else
      lines.push_back(line);
    line.clear();
  }
  std::fclose(out);
  return lines;
}

// Replays one compile and requires it to end, then to end as `accepted` says: a syntax error and a
// full stack both count as not accepted.
void expect_replayed(const char* name, const std::string& source, bool accepted) {
  SCOPED_TRACE(std::string(name) + " " + source.substr(0, 80));
  const compiler& c = *compiler_named(name);
  automaton a = describe_automaton(c.grammar());
  replay r(a);
  for (const std::string& line : explain(c, source)) {
    r.line(line);
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_TRUE(r.ended());
  EXPECT_EQ(r.accepted(), accepted);
}

TEST(Replay, Examples) {
  for (const auto& entry : std::filesystem::directory_iterator(KELC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".kel") continue;
    std::ifstream expected(std::filesystem::path(entry.path()).replace_extension(".expected"));
    // The first line of the .expected file is the command, and "--basic" in it picks the compiler;
    // other examples go through both kelc and kelc-proc.
    std::string command;
    std::getline(expected, command);
    std::string source = file_bytes(entry.path());
    for (const char* name : command.find("--basic") != std::string::npos
                                ? std::vector<const char*>{"kelc-basic"}
                                : std::vector<const char*>{"kelc", "kelc-proc"})
      expect_replayed(name, source, true);
  }
}

// Each "not" waits on the stack for its operand, so a long run of them makes the stack deep.
std::string nots(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "not ";
  return text;
}

TEST(Replay, ErrorsEndTheReplay) {
  struct error_case {
    const char* compiler;
    std::string source;
  };
  for (const error_case& e : {
           error_case{"kelc", "in/out x;\nx := ."},
           error_case{"kelc-basic", "var x; begin x := 1; end."},
           error_case{"kelc", "in/out x;\nx := " + nots(200) + "x."},
           error_case{"kelc-basic", "var x;\nx := " + nots(200) + "x."},
       }) {
    expect_replayed(e.compiler, e.source, false);
  }
}

// Each read step carries the place the compile gives its token: the
// source there spells what the step shows, and the end of input is empty
// where the source ends.
TEST(Replay, ReadsCarryTheirTokensPlaces) {
  struct reads : step_sink {
    std::vector<explained_step> steps;
    void step(const explained_step& s) override {
      if (s.kind == step_kind::read) steps.push_back(s);
    }
  };
  const std::string source = "in/out x;\nconst c = 42;\n/* note */ begin x := c + x; if x >= 1 then x := 0 end.\n";
  for (const char* name : {"kelc", "kelc-proc"}) {
    SCOPED_TRACE(name);
    reads sink;
    explain_compile(*compiler_named(name), source, false, sink);
    // Being fatal, this also guards the back() below against an empty list.
    ASSERT_GT(sink.steps.size(), 20u);
    for (const explained_step& s : sink.steps) {
      ASSERT_LE(s.token_begin, s.token_end);
      ASSERT_LE(s.token_end, source.size());
      std::string spelled = source.substr(s.token_begin, s.token_end - s.token_begin);
      // The token is what stands between the first and the last quote of the header; a header
      // without quotes shows none, which matches an empty place.
      std::size_t quote = s.header.find('"');
      std::string shown = quote == std::string::npos ? "" : s.header.substr(quote + 1, s.header.rfind('"') - quote - 1);
      EXPECT_EQ(spelled, shown) << s.header;
    }
    EXPECT_EQ(sink.steps.back().token_begin, source.size());
  }
}

// A duplicate is noted as refused and leaves the table as it was, in
// kelc's table per level and in the one table of the others.
TEST(Replay, RefusedDeclarationsLeaveTheTable) {
  struct names : step_sink {
    std::vector<std::string> notes, last_table;
    void step(const explained_step& s) override {
      for (const std::string& n : s.name_effects) notes.push_back(n);
      // The table is taken from the last step before the end step, whose own table is passed over.
      if (s.kind != step_kind::end) last_table = s.table;
    }
  };
  struct table_case {
    const char* compiler;
    const char* source;
    std::vector<std::string> table;
  };
  // For kelc the clash is y declared twice in one level; for kelc-proc it is x, already in the
  // single table from level 0. Either way y keeps offset 1.
  for (const table_case& t : {
           table_case{"kelc",
                      "in/out x;\nvar y, y;\nbegin y := 1 end.",
                      {"level 0: x (variable, offset 1)", "level 1: y (variable, offset 1)"}},
           table_case{"kelc-proc",
                      "in/out x;\nvar y, x;\nbegin y := 1 end.",
                      {"table: x (variable of level 0, offset 1), y (variable of level 1, offset 1)"}},
       }) {
    SCOPED_TRACE(t.compiler);
    names sink;
    explain_compile(*compiler_named(t.compiler), t.source, false, sink);
    std::size_t refused = 0;
    for (const std::string& n : sink.notes) refused += n.ends_with(": not entered, the name is declared already");
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(sink.last_table, t.table);
  }
}

}  // namespace
