// Each runtime error of the machine carries its kind, the same whether the
// fast loop or single steps reach it, so that a caller acts on the kind
// (kelvm adds "(--max-depth)" at the depth limit) and never on the words.
#include <gtest/gtest.h>

#include <string>

#include "kelvm/machine.h"
#include "kelvm/program.h"

namespace {

struct kind_case {
  const char* name;
  const char* program;
  runtime_error_kind kind;
};

// A small frame's limits, so that each limit is reached in a few steps.
machine_limits small_limits() {
  machine_limits limits;
  limits.max_depth = 3;
  limits.max_stack = 8;
  limits.max_variables = 8;
  return limits;
}

const kind_case cases[] = {
    {"depth_limit", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tCALL aGamma 0 0\n\tRET\n", runtime_error_kind::depth_limit},
    {"variables_limit", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tCALL aGamma 0 5\n\tRET\n",
     runtime_error_kind::variables_limit},
    {"stack_limit", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n\tJMP aGamma\n", runtime_error_kind::stack_limit},
    {"stack_underflow", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tADD\n\tRET\n", runtime_error_kind::stack_underflow},
    {"outside_frame", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLOAD 0 2\n\tRET\n", runtime_error_kind::outside_frame},
    {"return_leaves_values", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n\tRET\n",
     runtime_error_kind::return_leaves_values},
    {"return_without_call", "\tRET\n", runtime_error_kind::return_without_call},
    {"arithmetic", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n\tLIT 0\n\tDIV\n\tRET\n",
     runtime_error_kind::arithmetic},
    {"ran_past_the_end", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n", runtime_error_kind::ran_past_the_end},
};

class RuntimeErrorKind : public testing::TestWithParam<kind_case> {};

TEST_P(RuntimeErrorKind, IsTheSameInTheFastLoopAndBySteps) {
  load_result loaded = load_program(GetParam().program);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  machine fast(*loaded.loaded, small_limits(), 1);
  EXPECT_EQ(fast.run(), machine_status::runtime_error);
  EXPECT_EQ(fast.error_kind(), GetParam().kind) << fast.error_message();
  machine stepped(*loaded.loaded, small_limits(), 1);
  while (stepped.step() == machine_status::running) {
  }
  EXPECT_EQ(stepped.error_kind(), GetParam().kind) << stepped.error_message();
  EXPECT_EQ(stepped.error_message(), fast.error_message());
}

INSTANTIATE_TEST_SUITE_P(Machine, RuntimeErrorKind, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<kind_case>& info) { return std::string(info.param.name); });

}  // namespace
