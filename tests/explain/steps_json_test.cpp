// The compiler view's steps carry only their changes: rebuilt from them
// (forward from the first step, and from each checkpoint), every step's
// stack, code and name table are those the compile had at that step, as a
// trace that copies the whole state at every step sees them; and the JSON
// grows with the text explanation, not with its square.
#include "explain/steps_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "explain/code_text.h"
#include "explain/compile_trace.h"
#include "explain/explain_compile.h"
#include "explain/steps_text.h"

namespace {

using nlohmann::json;

// What a view shows of one step: the stack as "symbol state" words, the
// code's lines and the table's lines.
struct shown_state {
  std::vector<std::string> stack, code, table;
  bool operator==(const shown_state&) const = default;
};

// Every step's whole state, copied as it is made: the old form of the
// steps, which carried the code so far with every one.
struct whole_states : step_sink {
  whole_states(const compiler& c, code_text& text) : c(c), text(text) {}
  void step(const explained_step& s) override {
    shown_state state;
    for (const stack_entry& e : s.stack)
      state.stack.push_back(std::string(e.symbol < 0 ? "" : c.tables->symbol_names[e.symbol]) + " " +
                            std::to_string(e.state));
    state.code = text.lines(0, code_end());
    state.table = s.table;
    states.push_back(state);
    headers.push_back(s.header);
    effects.push_back(s.effects);
  }
  const compiler& c;
  code_text& text;
  std::vector<shown_state> states;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> effects;
};

std::vector<shown_state> whole(const compiler& c, const std::string& source, std::vector<std::string>& headers,
                               std::vector<std::vector<std::string>>& effects) {
  code_text text;
  whole_states sink(c, text);
  compile_trace trace({c.tables, &c.grammar(), c.layout == table_layout::per_level, false}, text, sink);
  listen_to_compile(&trace);
  describe(c, source);
  listen_to_compile(nullptr);
  headers = sink.headers;
  effects = sink.effects;
  return sink.states;
}

// The state a view keeps, and the changes of a step applied to it.
struct view_state {
  std::vector<std::string> stack, code;
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;

  void load(const json& checkpoint) {
    stack.clear();
    for (const json& e : checkpoint["stack"]) stack.push_back(e[0].get<std::string>() + " " + e[1].dump());
    code = checkpoint["code"].get<std::vector<std::string>>();
    rows.clear();
    for (const json& r : checkpoint["table"])
      rows.emplace_back(r[0].get<std::string>(), r[1].get<std::vector<std::string>>());
  }

  void apply(const json& step) {
    if (step.contains("pop")) stack.resize(stack.size() - step["pop"].get<std::size_t>());
    if (step.contains("push"))
      for (const json& e : step["push"]) stack.push_back(e[0].get<std::string>() + " " + e[1].dump());
    if (step.contains("code")) {
      const json& splices = step["code"];
      for (std::size_t i = splices.size(); i-- > 0;) {
        std::size_t at = splices[i][0], removed = splices[i][1];
        ASSERT_LE(at + removed, code.size());
        auto lines = splices[i][2].get<std::vector<std::string>>();
        auto from = code.erase(code.begin() + static_cast<std::ptrdiff_t>(at),
                               code.begin() + static_cast<std::ptrdiff_t>(at + removed));
        code.insert(from, lines.begin(), lines.end());
      }
    }
    if (step.contains("rows")) rows.resize(step["rows"]);
    if (step.contains("table"))
      for (const json& change : step["table"]) {
        std::size_t row = change[0], kept = change[2];
        ASSERT_LT(row, rows.size());
        ASSERT_LE(kept, rows[row].second.size());
        rows[row].first = change[1];
        rows[row].second.resize(kept);
        for (const json& item : change[3]) rows[row].second.push_back(item);
      }
  }

  shown_state shown() const {
    shown_state s{stack, code, {}};
    for (const auto& [label, items] : rows) {
      std::string line = label + ":";
      for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ", " : " ") + items[i];
      s.table.push_back(items.empty() ? line + " (empty)" : line);
    }
    return s;
  }
};

std::string explained_text(const compiler& c, const std::string& source) {
  std::FILE* out = std::tmpfile();
  steps_text text(trace_view::steps, out);
  explain_compile(c, source, false, text);
  long size = std::ftell(out);
  std::rewind(out);
  std::string all(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(std::fread(all.data(), 1, all.size(), out), all.size());
  std::fclose(out);
  return all;
}

void expect_rebuilt(const char* compiler, const std::string& source) {
  SCOPED_TRACE(std::string(compiler) + ": " + source.substr(0, 60));
  const ::compiler& c = *compiler_named(compiler);
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> effects;
  std::vector<shown_state> states = whole(c, source, headers, effects);
  json steps = json::parse(explain_json(c, source))["steps"];
  ASSERT_EQ(steps.size(), states.size());
  ASSERT_TRUE(steps[0].contains("checkpoint"));
  view_state forward, from_checkpoint;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(headers[i]);
    ASSERT_EQ(steps[i]["header"], headers[i]);
    ASSERT_EQ(steps[i].value("effects", std::vector<std::string>{}), effects[i]);
    forward.apply(steps[i]);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(forward.shown(), states[i]) << "step " << i;
    if (steps[i].contains("checkpoint")) {
      from_checkpoint.load(steps[i]["checkpoint"]);
    } else {
      from_checkpoint.apply(steps[i]);
    }
    ASSERT_EQ(from_checkpoint.shown(), states[i]) << "step " << i << ", from its checkpoint";
  }
}

// A program of `procs` procedures, each a variable and `blocks` blocks of
// an assignment, an if with an else and a loop, called from the main
// block in groups (every list of the grammar is right-recursive, so a
// long one would fill the parse stack): the code grows at its end and in
// front of each procedure, slots are filled far behind the end, and level
// 0's row of the table grows long.
std::string generated(int procs, int blocks) {
  int vars = std::min(procs, 40);
  std::string text = "in/out x;\nvar v0";
  for (int i = 1; i < vars; ++i) text += ", v" + std::to_string(i);
  text += ";\n";
  for (int i = 0; i < procs; ++i) {
    text += "proc p" + std::to_string(i) + ";\n  var a;\n  begin\n    a := v" + std::to_string(i % vars) + ";\n";
    for (int b = 0; b < blocks; ++b)
      text +=
          "    begin\n      a := a + 1;\n      if a > 3 then x := a else x := x - 1;\n"
          "      while a > 0 do a := a - 1\n    end;\n";
    text += "    x := a\n  end;\n";
  }
  text += "begin\n";
  for (int g = 0; g < procs; g += 10) {
    text += g ? ";\n  begin " : "  begin ";
    for (int i = g; i < std::min(g + 10, procs); ++i) text += (i > g ? "; p" : "p") + std::to_string(i) + "()";
    text += " end";
  }
  return text + "\nend.\n";
}

std::string nots(int n) {
  std::string text = "var x;\nx := ";
  for (int i = 0; i < n; ++i) text += "not ";
  return text + "x.\n";
}

TEST(StepsJson, EveryStepRebuiltFromItsChanges) {
  const std::vector<std::string> sources{
      "in/out x;\nif x then if x then x := 1 else x := 2.\n",
      // hiding, nested procedures, a name declared twice, a constant assigned
      "in/out x;\nconst k = 2;\nvar y, y;\nproc p;\n  var x;\n  proc q;\n    x := 1;\n  q();\nbegin\n  k := x + 1;\n"
      "  p();\n  x := 2\nend.\n",
      // a syntax error halfway, and a byte the scanner refuses
      "in/out x;\nvar a;\nproc p; begin a := 1; while a do a := ; end;\nbegin p() end.\n",
      "in/out x;\nbegin x := 1 ? end.\n",
      // the stack full
      nots(200),
      generated(12, 2),
  };
  for (const char* compiler : {"kelc", "kelc-proc", "kelc-basic"})
    for (const std::string& source : sources) {
      expect_rebuilt(compiler, source);
      if (HasFatalFailure()) return;
    }
}

// At three sizes a factor 4 apart the JSON stays within a few times the
// text explanation of the same compile: it does not carry the code or the
// table again with every step.
TEST(StepsJson, LinearInTheTextExplanation) {
  for (const char* compiler : {"kelc", "kelc-proc"}) {
    SCOPED_TRACE(compiler);
    const ::compiler& c = *compiler_named(compiler);
    for (int blocks : {1, 4, 16}) {
      std::string source = generated(10, blocks);
      std::size_t text = explained_text(c, source).size(), steps = explain_json(c, source).size();
      EXPECT_LT(steps, 3 * text) << blocks << " blocks: " << steps << " bytes of JSON, " << text << " of text";
    }
  }
}

}  // namespace
