// Descriptions of programs whose names the compilers resolve by their
// different rules, against the layout expected (tests/describe/layout.h).
#include "tests/describe/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"

namespace {

struct layout_case {
  std::string name;
  std::string compiler;
  std::string source;
  // Compared whole and exactly, so the order of the lines and the newline after the last one count
  // too.
  std::string expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of layout_case.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const layout_case& c, std::ostream* os) { *os << c.compiler << " " << c.name; }

class Layout : public testing::TestWithParam<layout_case> {};

TEST_P(Layout, IsAsExpected) {
  const layout_case& c = GetParam();
  // The result is dereferenced at once, so a case must name a compiler that compiler_named knows.
  described_program described = describe(*compiler_named(c.compiler), c.source);
  EXPECT_EQ(layout(described, c.source), c.expected) << described.text;
}

// Inner names hide outer ones: a variable hides the header's variable
// and a constant of the main block.
const std::string hiding =
    "in/out x;\nconst n = 10;\nvar y;\nproc p;\n  var x, n;\n  proc q;\n    x := y + n;\n  x := n;\nx := n.\n";

// Two procedures named q in different blocks: each call finds its own.
const std::string twins =
    "in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc q;\n    x := 2;\n  q();\nbegin\n  p();\n  "
    "r()\nend.\n";

// kelc-proc's one table: p's a is seen in r and in the main block, and p
// cannot declare another x; kelc finds neither use and accepts the x.
const std::string one_table = "in/out x;\nproc p;\n  var a, x;\n  a := 1;\nproc r;\n  var b;\n  b := a;\nx := a.\n";

// The constant written 010 is read as decimal: the layout expects ten to be 10, not the octal 8.
// This program has no in/out line, so its header line stays empty, and its main block is at level
// 0 rather than 1.
const std::string basic = "const two = 2, ten = 010;\nvar a, b;\nbegin\n  a := two * ten;\n  b := not a\nend.\n";

// Five faults, numbered in the order they are met: v declared twice (0), a store to the constant c
// (1), a load of the procedure p (2), a call of the variable v (3) and a store to the undeclared w
// (4). Uses 1 to 3 still link to the declaration they found, though it is of the wrong kind; only
// w resolves to none. The second v is refused, so the call of v finds the first, at 3:5.
const std::string semantic_errors =
    "in/out x;\nconst c = 1;\nvar v, v;\nproc p;\n  x := 1;\nbegin\n  c := 2;\n  x := p;\n  v();\n  w := 3;\n  "
    "p()\nend.\n";

// The parse stops in p: both blocks are described as far as they were read.
const std::string syntax_error = "in/out x;\nproc p;\n  var a;\n  begin\n    a := 1 +\n  end;\nx := 1.\n";

// Parentheses deeper than the parse stack: it runs out as the 188th is
// shifted, with no token read ahead.
const std::string too_deep = "in/out x;\nx := " + std::string(210, '(') + "1" + std::string(210, ')') + ".\n";

// Uses and operators are expected in the order the compiler handles them, not the order they are
// written. An assignment's loads therefore come before its store: in "x := y + n" the lines are
// load y, load n, store x, although x stands first in the source.
std::vector<layout_case> cases() {
  // Columns count from 1 and a span ends one past its last character. In "a := a - b * (c + 1) <=
  // not b and c" the final c is at 35, so the right operands reaching it end at 36; the one of *
  // starts at the parenthesis, 14, and takes in the whole comparison. In the too deep program the
  // first parenthesis is at column 6, so the 188th is at 6 + 187 = 193, where the diagnostic
  // points, and the block ends at 194.
  return {
      {"hiding", "kelc", hiding,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-9:8, label line 13: var y@3:5#1; const n@2:7=10; proc p@4:6>1\n"
       "block 1 p in 0 named p@4:6 level 2, 4:1-8:10, label line 9: var x@5:7#1; var n@5:10#2; proc q@6:8>2\n"
       "block 2 q in 1 named q@6:8 level 3, 6:3-7:16, label line 3\n"
       "load y@7:10 in 2 -> y@3:5\n"
       "load n@7:14 in 2 -> n@5:10\n"
       "store x@7:5 in 2 -> x@5:7\n"
       "load n@8:8 in 1 -> n@5:10\n"
       "store x@8:3 in 1 -> x@5:7\n"
       "load n@9:6 in 0 -> n@2:7\n"
       "store x@9:1 in 0 -> x@1:8\n"
       "+ 7:12 left 7:10-7:11 right 7:14-7:15\n"},
      {"twin_procedures", "kelc", twins,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-13:5, label line 17: proc p@2:6>1; proc r@6:6>3\n"
       "block 1 p in 0 named p@2:6 level 2, 2:1-5:7, label line 7: proc q@3:8>2\n"
       "block 2 q in 1 named q@3:8 level 3, 3:3-4:12, label line 3\n"
       "block 3 r in 0 named r@6:6 level 2, 6:1-9:7, label line 14: proc q@7:8>4\n"
       "block 4 q in 3 named q@7:8 level 3, 7:3-8:12, label line 10\n"
       "store x@4:5 in 2 -> x@1:8\n"
       "call q@5:3 in 1 -> q@3:8\n"
       "store x@8:5 in 4 -> x@1:8\n"
       "call q@9:3 in 3 -> q@7:8\n"
       "call p@11:3 in 0 -> p@2:6\n"
       "call r@12:3 in 0 -> r@6:6\n"},
      {"one_table", "kelc-proc", one_table,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-8:8, label line 11: proc p@2:6>1; proc r@5:6>2\n"
       "block 1 p in 0 named p@2:6 level 2, 2:1-4:10, label line 3: var a@3:7#1\n"
       "block 2 r in 0 named r@5:6 level 2, 5:1-7:10, label line 7: var b@6:7#1\n"
       "store a@4:3 in 1 -> a@3:7\n"
       "load a@7:8 in 2 -> a@3:7\n"
       "store b@7:3 in 2 -> b@6:7\n"
       "load a@8:6 in 0 -> a@3:7\n"
       "store x@8:1 in 0 -> x@1:8\n"
       "refused variable x@3:10\n"
       "diagnostic 0 @3:10: ERROR: (line 3): x is already declared\n"},
      {"one_table_under_kelc", "kelc", one_table,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-8:8, label line 10: proc p@2:6>1; proc r@5:6>2\n"
       "block 1 p in 0 named p@2:6 level 2, 2:1-4:10, label line 3: var a@3:7#1; var x@3:10#2\n"
       "block 2 r in 0 named r@5:6 level 2, 5:1-7:10, label line 7: var b@6:7#1\n"
       "store a@4:3 in 1 -> a@3:7\n"
       "load a@7:8 in 2 -> none ! 0\n"
       "store b@7:3 in 2 -> b@6:7\n"
       "load a@8:6 in 0 -> none ! 1\n"
       "store x@8:1 in 0 -> x@1:8\n"
       "diagnostic 0 @7:8: ERROR (line 7): a is not declared\n"
       "diagnostic 1 @8:6: ERROR (line 8): a is not declared\n"},
      {"basic_main_block", "kelc-basic", basic,
       "header:\n"
       "block 0 aGamma level 0, 1:1-6:5, label line 3: var a@2:5#1; var b@2:8#2; const two@1:7=2; const ten@1:16=10\n"
       "load two@4:8 in 0 -> two@1:7\n"
       "load ten@4:14 in 0 -> ten@1:16\n"
       "store a@4:3 in 0 -> a@2:5\n"
       "load a@5:12 in 0 -> a@2:5\n"
       "store b@5:3 in 0 -> b@2:8\n"
       "* 4:12 left 4:8-4:11 right 4:14-4:17\n"
       "not 5:8 right 5:12-5:13\n"},
      {"semantic_errors", "kelc", semantic_errors,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-12:5, label line 7: var v@3:5#1; const c@2:7=1; proc p@4:6>1\n"
       "block 1 p in 0 named p@4:6 level 2, 4:1-5:10, label line 3\n"
       "store x@5:3 in 1 -> x@1:8\n"
       "store c@7:3 in 0 -> c@2:7 ! 1\n"
       "load p@8:8 in 0 -> p@4:6 ! 2\n"
       "store x@8:3 in 0 -> x@1:8\n"
       "call v@9:3 in 0 -> v@3:5 ! 3\n"
       "store w@10:3 in 0 -> none ! 4\n"
       "call p@11:3 in 0 -> p@4:6\n"
       "refused variable v@3:8\n"
       "diagnostic 0 @3:8: ERROR: (line 3): v is already declared\n"
       "diagnostic 1 @7:3: ERROR (line 7): c is not a variable\n"
       "diagnostic 2 @8:8: ERROR (line 8): p is not a variable\n"
       "diagnostic 3 @9:3: ERROR (line 9): v is not a procedure\n"
       "diagnostic 4 @10:3: ERROR (line 10): w is not declared\n"},
      {"syntax_error_inside_a_procedure", "kelc", syntax_error,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-5:13 incomplete: proc p@2:6>1\n"
       "block 1 p in 0 named p@2:6 level 2, 2:1-5:13 incomplete: var a@3:7#1\n"
       "diagnostic 0 @6:3: SYNTACTIC ERROR (Line 6): syntax error, unexpected END, expecting OPEN or NUM or ID or NOT\n"
       "diagnostic 1:  1 syntactic errors occured\n"},
      {"lexical_error", "kelc", "in/out x;\nx := 1 # 2.\n",
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-2:7 incomplete\n"
       "store x@2:1 in 0 -> x@1:8\n"
       "diagnostic 0 @2:8: \\n"
       "\\n"
       "LEXICAL ERROR (Line 2): Unexpected character \"#\"\n"
       "diagnostic 1 @2:10: SYNTACTIC ERROR (Line 2): syntax error, unexpected NUM, expecting DOT\n"
       "diagnostic 2:  1 syntactic errors occured\n"},
      {"operators_group_to_the_right", "kelc", "in/out a, b, c;\na := a - b * (c + 1) <= not b and c.\n",
       "header: a@1:8#1 b@1:11#2 c@1:14#3\n"
       "block 0 aGamma level 1, 2:1-2:37, label line 3\n"
       "load a@2:6 in 0 -> a@1:8\n"
       "load b@2:10 in 0 -> b@1:11\n"
       "load c@2:15 in 0 -> c@1:14\n"
       "load b@2:29 in 0 -> b@1:11\n"
       "load c@2:35 in 0 -> c@1:14\n"
       "store a@2:1 in 0 -> a@1:8\n"
       "+ 2:17 left 2:15-2:16 right 2:19-2:20\n"
       "not 2:25 right 2:29-2:30\n"
       "and 2:31 left 2:25-2:30 right 2:35-2:36\n"
       "<= 2:22 left 2:14-2:21 right 2:25-2:36\n"
       "* 2:12 left 2:10-2:11 right 2:14-2:36\n"
       "- 2:8 left 2:6-2:7 right 2:10-2:36\n"},
      {"stack_exhausted", "kelc", too_deep,
       "header: x@1:8#1\n"
       "block 0 aGamma level 1, 2:1-2:194 incomplete\n"
       "diagnostic 0 @2:193: SYNTACTIC ERROR (Line 2): memory exhausted\n"},
  };
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores; a compiler's name such as kelc-proc would not do there.
INSTANTIATE_TEST_SUITE_P(Describe, Layout, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<layout_case>& info) { return info.param.name; });

}  // namespace

namespace {

// Kept or not, the diagnostics mean the same for the description: a
// refused declaration is refused either way; only the texts, their list
// and the uses' links to it (" ! N" in the layout) are left out, and a
// listener hears the same texts as are kept, with the same kinds, lines
// and tokens.
TEST(Layout, DiagnosticsNotKeptLeaveTheRestAsItIs) {
  struct heard : compile_listener {
    std::string texts;
    // The leading colons are needed because the method below, also called diagnostic, hides the
    // type's name inside this struct.
    std::vector<::diagnostic> made;
    void diagnostic(std::string_view text, const ::diagnostic& d) override {
      texts += text;
      made.push_back(d);
    }
  };
  // The sources cover names declared twice with an undeclared use, a control character in the
  // middle of a statement, and no text at all.
  for (const char* source : {"in/out x, x;\nvar y, y;\nx := z.\n", "in/out x; x := \x01 1.", ""}) {
    for (const compiler* chosen : all_compilers) {
      const char* name = chosen->name;
      // The reference run, made before the listener is installed, so that the listener hears the
      // second compile only.
      described_program kept = describe(*chosen, source);
      heard listener;
      listen_to_compile(&listener);
      described_program passed = describe(*chosen, source, diagnostics_kept::none);
      // The listener is a local of this loop's body, so it is taken off before it goes out of
      // scope. Doing so ahead of the checks matters too, as a failed ASSERT leaves the test at
      // once.
      listen_to_compile(nullptr);
      EXPECT_EQ(listener.texts, kept.diagnostics) << name << " " << source;
      // This must stop the test on a mismatch, because the loop below uses one index for both
      // lists.
      ASSERT_EQ(listener.made.size(), kept.description.diagnostics.size());
      for (std::size_t i = 0; i < listener.made.size(); ++i) {
        const ::diagnostic& k = kept.description.diagnostics[i];
        const ::diagnostic& h = listener.made[i];
        // The layout shows only a diagnostic's text and the place of its token, so the other
        // fields are compared here one by one.
        EXPECT_EQ(h.kind, k.kind);
        EXPECT_EQ(h.line, k.line);
        EXPECT_EQ(h.token_code, k.token_code);
        EXPECT_EQ(h.at_first_token, k.at_first_token);
        EXPECT_EQ(h.token.has_value(), k.token.has_value());
        // The check above reports a difference but goes on, so both tokens are tested before
        // either is read.
        if (h.token && k.token) {
          EXPECT_EQ(h.token->begin, k.token->begin);
        }
      }
      EXPECT_EQ(passed.diagnostics, "");
      EXPECT_TRUE(passed.description.diagnostics.empty());
      EXPECT_EQ(passed.text, kept.text);
      EXPECT_EQ(passed.status, kept.status);
      std::string expected = layout(kept, source);
      // Diagnostics are the layout's last section, so cutting at the first one removes them all.
      // With none, find returns npos, which erase would reject by throwing; the smaller of it and
      // the size makes the cut remove nothing.
      expected.erase(std::min(expected.find("diagnostic "), expected.size()));
      // Takes off the links from uses to diagnostics: "load a@7:8 in 2 -> none ! 0" becomes "load
      // a@7:8 in 2 -> none".
      expected = std::regex_replace(expected, std::regex(" ! [0-9]+"), "");
      EXPECT_EQ(layout(passed, source), expected) << name << " " << source;
      // Compares the flag on every declaration by index, including those not refused.
      for (std::size_t i = 0; i < kept.description.declarations.size(); ++i)
        EXPECT_EQ(passed.description.declarations[i].refused, kept.description.declarations[i].refused);
    }
  }
}

}  // namespace
