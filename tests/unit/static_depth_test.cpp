// Outer variables by static depth: where every procedure runs at one
// static depth, the loader turns a LOAD or STO that always reaches the
// root into a word of the root's variables; where a procedure runs at two
// depths, the same instruction reaches the root from one and another frame
// from the other, and the word must stay as it was. Either way the fast
// loop and single steps end alike (tests/fuzz/machine_checks.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kelvm/code_word.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "tests/fuzz/machine_checks.h"

namespace {

struct depth_case {
  const char* name;
  const char* text;
  std::uint32_t pc;  // the LOAD 2 1 in p
  word_op word;      // what it runs as
};

// main (depth 1) sets its variable to 5 and calls p at level 0 (p at
// depth 2: LOAD 2 1 is the root's first variable) and q, which calls p at
// level 0 again (p at depth 3: LOAD 2 1 is main's variable). p adds 1 to
// what its LOAD 2 1 reaches.
const char* const two_depths =
    "\tCALL main 1 1\n"   // 0
    "\tJMP 0\n"           // 1
    "p:\n\tLOAD 2 1\n"    // 2
    "\tLIT 1\n"           // 3
    "\tADD\n"             // 4
    "\tSTO 2 1\n"         // 5
    "\tRET\n"             // 6
    "q:\n\tCALL p 0 0\n"  // 7
    "\tRET\n"             // 8
    "main:\n\tLIT 5\n"    // 9
    "\tSTO 0 1\n"         // 10
    "\tCALL p 0 0\n"      // 11
    "\tCALL q 0 0\n"      // 12
    "\tLOAD 0 1\n"        // 13
    "\tSTO 1 2\n"         // 14
    "\tRET\n";            // 15

// The same with p called from main only: always at depth 2.
const char* const one_depth =
    "\tCALL main 1 1\n"
    "\tJMP 0\n"
    "p:\n\tLOAD 2 1\n"
    "\tLIT 1\n"
    "\tADD\n"
    "\tSTO 2 1\n"
    "\tRET\n"
    "main:\n\tLIT 5\n"
    "\tSTO 0 1\n"
    "\tCALL p 0 0\n"
    "\tCALL p 0 0\n"
    "\tLOAD 0 1\n"
    "\tSTO 1 2\n"
    "\tRET\n";

// q runs into p's code by a jump, so that p's instructions are reached
// at depth 3 too, though p itself is only called at depth 2.
const char* const shared_code =
    "\tCALL main 1 1\n"
    "\tJMP 0\n"
    "p:\n\tJMP b\n"
    "b:\n\tLOAD 2 1\n"  // 3
    "\tLIT 1\n"
    "\tADD\n"
    "\tSTO 2 1\n"
    "\tRET\n"
    "q:\n\tLIT 0\n"
    "\tJFALSE b\n"
    "main:\n\tLIT 5\n"
    "\tSTO 0 1\n"
    "\tCALL p 0 0\n"
    "\tCALL p 0 0\n"
    "\tCALL r 0 0\n"
    "\tLOAD 0 1\n"
    "\tSTO 1 2\n"
    "\tRET\n"
    "r:\n\tCALL q 0 0\n"
    "\tRET\n";

class StaticDepth : public testing::TestWithParam<depth_case> {};

TEST_P(StaticDepth, RootWordsOnlyWhereTheDepthIsFixed) {
  load_result loaded = load_program(GetParam().text);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  const program& code = *loaded.loaded;
  ASSERT_TRUE(code.verified());
  EXPECT_EQ(op_of(code.code()[GetParam().pc]), GetParam().word);
  EXPECT_EQ(code.text_of(GetParam().pc), "LOAD 2 1");
  for (std::vector<std::int64_t> roots : {std::vector<std::int64_t>{0, 0}, std::vector<std::int64_t>{40, 2}})
    EXPECT_STREQ(broken_machine_promise(GetParam().text, roots), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Machine, StaticDepth,
                         testing::Values(depth_case{"two_depths", two_depths, 2, word_op::loadn},
                                         depth_case{"one_depth", one_depth, 2, word_op::loadr},
                                         depth_case{"shared_code", shared_code, 3, word_op::loadn}),
                         [](const testing::TestParamInfo<depth_case>& info) { return std::string(info.param.name); });

// The results themselves, run fast: in two_depths the first call adds 1
// to the root's variable, the second to main's, which main copies to the
// root's second variable.
TEST(StaticDepth, EachLoadReachesTheFrameOfItsDepth) {
  for (const char* text : {two_depths, one_depth}) {
    load_result loaded = load_program(text);
    ASSERT_TRUE(loaded.loaded) << loaded.error.message;
    machine m(*loaded.loaded, {}, 2);
    ASSERT_EQ(m.run(), machine_status::halted) << m.error_message();
    std::vector<std::int64_t> roots(m.root_variables().begin(), m.root_variables().end());
    EXPECT_EQ(roots, (text == two_depths ? std::vector<std::int64_t>{1, 6} : std::vector<std::int64_t>{2, 5}));
  }
}

}  // namespace
