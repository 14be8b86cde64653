// Deep recursion up to each limit the fast loop's CALL looks at: the
// frames (max_depth), the variables and the operand stack. Most CALLs
// there skip the checks in full, having counted ahead how many frames the
// room holds (from the largest count any CALL gives and a frame's height
// on the stack); the ones near a limit must still stop where single steps
// stop. A CALL site with a large count, never run, makes that count
// useless, so that every CALL checks in full. Each case runs under the
// limits of tests/fuzz/machine_checks.h (200 calls deep, 4096 values, 4096
// variables), fast and by single steps, and must end alike there.
// Its jumps go to named labels, which must not keep them out of the fast
// loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kelvm/code_word.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "tests/fuzz/machine_checks.h"

namespace {

struct room_case {
  const char* name;
  int variables;            // each frame of r
  int pushed;               // values r holds on the stack across its CALL
  bool large_site;          // a CALL of 100000 variables that never runs
  runtime_error_kind ends;  // under the small limits, with 300 calls asked for
};

// main calls r, which counts the root's first variable down and calls
// itself (at level 1: each r links to main, at depth 2) until it is 0.
std::string recursion(const room_case& c) {
  std::string text = "\tCALL main 1 1\n\tJMP 0\nr:\n\tLOAD 2 1\n\tLIT 1\n\tSUB\n\tSTO 2 1\n";
  for (int i = 0; i < c.pushed; ++i) text += "\tLIT 1\n";
  text += "\tLOAD 2 1\n\tJFALSE done\n\tCALL r 1 " + std::to_string(c.variables) + "\ndone:\n";
  for (int i = 1; i < c.pushed; ++i) text += "\tADD\n";
  if (c.pushed > 0) text += "\tSTO 2 2\n";  // the root's second variable
  text += "\tRET\n";
  if (c.large_site) text += "never:\n\tCALL never 0 100000\n\tRET\n";
  text += "main:\n\tCALL r 0 " + std::to_string(c.variables) + "\n\tRET\n";
  return text;
}

class CallRoom : public testing::TestWithParam<room_case> {};

TEST_P(CallRoom, StopsAtTheLimitAsSingleStepsDo) {
  const std::string text = recursion(GetParam());
  load_result loaded = load_program(text);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  ASSERT_TRUE(loaded.loaded->verified()) << text;
  // Its JFALSE to a named label is a compact word, so that the recursion
  // stays in the fast loop rather than leaving it at every frame.
  const auto jfalse = static_cast<std::uint32_t>(7 + GetParam().pushed);
  ASSERT_EQ(loaded.loaded->text_of(jfalse).substr(0, 6), "JFALSE");
  EXPECT_EQ(op_of(loaded.loaded->code()[jfalse]), word_op::jfalse);
  for (std::int64_t n : {5, 150, 300}) {
    SCOPED_TRACE(n);
    EXPECT_STREQ(broken_machine_promise(text, std::vector<std::int64_t>{n, 0}), nullptr);
  }
  machine m(*loaded.loaded, {UINT64_MAX, 200, 1u << 12, 1u << 12}, 2);
  m.set_root_variable(0, 300);
  m.run();
  EXPECT_EQ(m.error_kind(), GetParam().ends) << m.error_message();
}

INSTANTIATE_TEST_SUITE_P(
    Machine, CallRoom,
    testing::Values(room_case{"depth", 2, 0, false, runtime_error_kind::depth_limit},
                    room_case{"depth_checked_in_full", 2, 0, true, runtime_error_kind::depth_limit},
                    room_case{"variables", 100, 0, false, runtime_error_kind::variables_limit},
                    room_case{"variables_checked_in_full", 100, 0, true, runtime_error_kind::variables_limit},
                    room_case{"stack", 0, 100, false, runtime_error_kind::stack_limit},
                    room_case{"stack_checked_in_full", 0, 100, true, runtime_error_kind::stack_limit}),
    [](const testing::TestParamInfo<room_case>& info) { return std::string(info.param.name); });

}  // namespace
