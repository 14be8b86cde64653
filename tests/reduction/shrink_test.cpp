// The shrinker against planted faults: a predicate over the reference's
// description stands for a candidate compiler with one mistake, and a
// 100-line program that shows it comes out as a few lines that still show
// it, within the budget, the same for one job or several.
#include "reduction/shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "describe/describe.h"
#include "reduction/token_spans.h"

namespace {

std::mutex describe_lock;  // describe() is not thread-safe; predicates run in threads

described_program described(const compiler& c, std::string_view source) {
  std::lock_guard<std::mutex> hold(describe_lock);
  return describe(c, source);
}

bool is_while(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower == "while";
}

// A candidate that loses "not declared" inside a loop: it differs from the
// reference on every program with a loop and such a message.
bool loses_message_in_loop(std::string_view source) {
  described_program d = described(kelc_compiler, source);
  bool loop = false;
  for (const code_line& line : d.description.lines)
    if (line.has_token() && is_while(d.description.token(line)->text(source))) loop = true;
  bool message = std::any_of(d.description.diagnostics.begin(), d.description.diagnostics.end(),
                             [](const diagnostic& m) { return m.kind == diagnostic_kind::not_declared; });
  return loop && message;
}

// A candidate that groups `*` wrongly after another operator: it differs
// wherever a `*` has an operator expression on its left.
bool groups_product_wrongly(std::string_view source) {
  described_program d = described(kelc_compiler, source);
  if (d.status != 0) return false;
  const auto& ops = d.description.operators;
  for (const operator_use& product : ops) {
    if (product.op.text(source) != "*" || !product.has_left) continue;
    for (const operator_use& inner : ops)
      if (inner.op.begin >= product.left.begin && inner.op.end <= product.left.end) return true;
  }
  return false;
}

// About a hundred lines: declarations, two procedures and a long main
// block, the fault planted in its middle.
std::string hundred_lines(const std::string& planted) {
  std::string s = "in/out a, b;\nconst c = 10, d = 20;\nvar x, y, z;\n";
  s += "proc p;\n  var t;\n  begin\n    t := a + 1;\n    if t > c then b := t else b := d\n  end;\n";
  s += "proc q;\n  begin\n    x := x - 1;\n    p()\n  end;\nbegin\n";
  for (int i = 0; i < 40; ++i) {
    s += "  x := x + " + std::to_string(i) + ";\n";
    if (i == 20) s += planted;
    s += "  if x < y then z := z + 1 else y := y / 2;\n";
  }
  s += "  q()\nend.\n";
  return s;
}

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')) + 1; }

struct planted_case {
  const char* name;
  bool (*still_fails)(std::string_view);
  std::string planted;
};

const planted_case planted_cases[] = {
    {"message lost in a loop", loses_message_in_loop,
     "  while x > 0 do\n    begin\n      w := x;\n      x := x - 1\n    end;\n"},
    {"product grouped wrongly", groups_product_wrongly, "  z := (x + y) * c;\n"},
};

TEST(Shrink, HundredLinesToAFew) {
  for (const planted_case& c : planted_cases) {
    std::string source = hundred_lines(c.planted);
    ASSERT_GE(lines(source), 95u);
    ASSERT_TRUE(c.still_fails(source)) << c.name;
    std::atomic<std::size_t> calls{0};
    auto counted = [&](std::string_view s) {
      ++calls;
      return c.still_fails(s);
    };
    shrink_budget budget;
    budget.time = std::chrono::seconds(60);
    budget.max_tests = 20000;
    std::string small = shrink(source, kelc_compiler, counted, budget);
    EXPECT_TRUE(c.still_fails(small)) << c.name;
    EXPECT_LE(lines(small), 3u) << c.name << ":\n" << small;
    EXPECT_LT(small.size(), 60u) << c.name << ":\n" << small;
    EXPECT_NE(small.find(' '), std::string::npos) << "spaced out: " << small;
    EXPECT_LE(calls.load(), budget.max_tests);
    // The grammar's steps take most of it away in few tests: tokens and
    // bytes alone would need thousands.
    EXPECT_LE(calls.load(), 1000u) << c.name;
  }
}

// A large source (megabytes, a parse that stops at the stack's limit)
// within a small budget of tests: every step's cost stays linear in it.
TEST(Shrink, LargeSourceWithinBudget) {
  std::string source = "in/out x;\nbegin\n";
  while (source.size() < (std::size_t{2} << 20)) source += "  x := (1 + x) * 2;\n  /* a comment */\n";
  source += "end.\n";
  auto keeps_a_product = [](std::string_view s) { return s.find("* 2") != std::string_view::npos; };
  std::atomic<std::size_t> calls{0};
  auto counted = [&](std::string_view s) {
    ++calls;
    return keeps_a_product(s);
  };
  shrink_budget budget;
  budget.max_tests = 200;
  std::string small = shrink(source, kelc_compiler, counted, budget);
  EXPECT_TRUE(keeps_a_product(small));
  EXPECT_LE(calls.load(), 200u);
  EXPECT_LT(small.size(), source.size() / 100);
}

// kelc-basic's grammar (no header, no procedures): a message lost after
// a comment, the constructs found in its own parse.
bool loses_message_after_comment_basic(std::string_view source) {
  described_program d = described(kelc_basic_compiler, source);
  std::size_t comment = source.find("/*");
  if (comment == std::string_view::npos) return false;
  return std::any_of(d.description.diagnostics.begin(), d.description.diagnostics.end(), [&](const diagnostic& m) {
    return m.kind == diagnostic_kind::not_declared && m.token && m.token->begin > comment;
  });
}

TEST(Shrink, BasicGrammar) {
  std::string source = "const c = 1, d = 2;\nvar x, y, z;\nbegin\n";
  for (int i = 0; i < 45; ++i) {
    source += "  x := x + " + std::to_string(i) + ";\n";
    if (i == 30) source += "  /* a\n comment */ y := u * 2;\n";
    source += "  while x < y do z := z + c;\n";
  }
  source += "  y := d\nend.\n";
  ASSERT_GE(lines(source), 95u);
  ASSERT_TRUE(loses_message_after_comment_basic(source));
  std::string small = shrink(source, kelc_basic_compiler, loses_message_after_comment_basic, shrink_budget{});
  EXPECT_TRUE(loses_message_after_comment_basic(small));
  EXPECT_LE(lines(small), 4u) << small;
  EXPECT_LT(small.size(), 40u) << small;
}

TEST(Shrink, OneJobIsDeterministicAndJobsAgree) {
  const planted_case& c = planted_cases[0];
  std::string source = hundred_lines(c.planted);
  shrink_budget budget;
  budget.time = std::chrono::seconds(60);
  std::string first = shrink(source, kelc_compiler, c.still_fails, budget);
  EXPECT_EQ(shrink(source, kelc_compiler, c.still_fails, budget), first);
  budget.jobs = 4;
  EXPECT_EQ(shrink(source, kelc_compiler, c.still_fails, budget), first);
}

// A spent budget ends the search with a source that still fails.
TEST(Shrink, BudgetIsKept) {
  const planted_case& c = planted_cases[1];
  std::string source = hundred_lines(c.planted);
  for (std::size_t limit : {0, 1, 7, 50}) {
    std::atomic<std::size_t> calls{0};
    auto counted = [&](std::string_view s) {
      ++calls;
      return c.still_fails(s);
    };
    shrink_budget budget;
    budget.max_tests = limit;
    budget.jobs = 3;
    std::string small = shrink(source, kelc_compiler, counted, budget);
    EXPECT_LE(calls.load(), limit);
    EXPECT_TRUE(c.still_fails(small));
    EXPECT_LE(small.size(), source.size());
  }
  shrink_budget no_time;
  no_time.time = std::chrono::milliseconds(0);
  EXPECT_EQ(shrink(source, kelc_compiler, c.still_fails, no_time), source);
}

// Any source, any compiler: a predicate on bytes alone shrinks to its
// smallest form, through the token and byte passes, for text the parse
// never reaches (after a syntax error, a binary source).
TEST(Shrink, BytesBeyondTheParse) {
  auto has_two_nuls = [](std::string_view s) { return std::count(s.begin(), s.end(), '\0') >= 2; };
  std::string source = "in/out x; x := 1 +. ";
  source += std::string(1, '\0') + "garbage /* never closed " + std::string(1, '\0') + "\xff\xfe";
  shrink_budget compact;
  compact.spaced = false;
  for (const compiler* c : {&kelc_compiler, &kelc_proc_compiler, &kelc_basic_compiler}) {
    EXPECT_EQ(shrink(source, *c, has_two_nuls, compact), std::string(2, '\0'));
    // Spaced out: each byte the scanner refuses is a piece of its own.
    EXPECT_EQ(shrink(source, *c, has_two_nuls, shrink_budget{}), std::string("\0 \0\n", 4));
  }
}

// The pieces are the scanner's: a comment whole, `:=` one piece, a byte it
// refuses alone; together they cover the text.
TEST(Shrink, TokenSpansAreTheScanners) {
  std::string text = "x:=1/* a */ <= //c\n\xff";
  std::vector<piece> pieces = token_spans(text);
  std::vector<std::string> seen;
  std::size_t at = 0;
  for (const piece& p : pieces) {
    EXPECT_EQ(p.begin, at);
    at = p.end;
    seen.push_back(text.substr(p.begin, p.end - p.begin));
  }
  EXPECT_EQ(at, text.size());
  std::vector<std::string> expected = {"x", ":=", "1", "/* a */", " ", "<=", " ", "//c\n", "\xff"};
  EXPECT_EQ(seen, expected);
  // A comment never closed is looked into only so far from each start.
  std::string open = "/*" + std::string(100000, '/');
  EXPECT_EQ(token_spans(open, 64).size(), open.size());  // each `/` alone: no `//` ends in reach
}

}  // namespace
