// The frames the fast loop's CALLs make: it writes only what it reads
// itself and completes each record (its depth, the display entry it hides)
// when it leaves, and follows static links where the exact stepper reads
// the display. Wherever the loop stops or hands over, every frame must be
// as single steps make it. Each program runs under every step limit up to
// its end, fast and by single steps, and the two must agree in status,
// instruction, stack and every field of every frame. A wide literal
// (past 24 bits) makes the fast loop leave in a callee and come back, so
// that RETs cross from frames it made into frames made before it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"

namespace {

struct frame_case {
  const char* name;
  const char* text;
  std::int64_t root;  // the root's first variable
};

// main loops, calling outer, which calls inner at level 0; inner reads the
// root, main (two links out) and outer, and adds a wide literal.
const char* const nested =
    "\tCALL main 1 1\n\tJMP 0\n"
    "inner:\n\tLOAD 3 2\n\tLOAD 2 1\n\tLOAD 1 1\n\tADD\n\tADD\n\tLIT 99999999\n\tADD\n\tSTO 3 2\n\tRET\n"
    "outer:\n\tLOAD 1 1\n\tLIT 2\n\tDIV\n\tSTO 0 1\n\tCALL inner 0 0\n\tRET\n"
    "main:\n\tLIT 0\n\tSTO 0 1\n"
    "loop:\n\tLOAD 0 1\n\tLOAD 2 1\n\tLT\n\tJFALSE done\n\tCALL outer 0 1\n"
    "\tLOAD 0 1\n\tLIT 1\n\tADD\n\tSTO 0 1\n\tJMP loop\n"
    "done:\n\tRET\n";

// main loops through a, b and c, each called at level 0 and the last
// thing its caller does; c reads and writes main's variables three links
// out and a's two out, so that the loop follows links past the first two.
const char* const deep =
    "\tCALL main 1 2\n\tJMP 0\n"
    "c:\n\tLOAD 3 1\n\tLOAD 2 1\n\tADD\n\tLOAD 3 2\n\tADD\n\tSTO 3 2\n\tRET\n"
    "b:\n\tCALL c 0 0\n\tRET\n"
    "a:\n\tLOAD 1 1\n\tLIT 3\n\tMULT\n\tSTO 0 1\n\tCALL b 0 0\n\tRET\n"
    "main:\n\tLIT 0\n\tSTO 0 1\n"
    "loop:\n\tLOAD 0 1\n\tLOAD 2 1\n\tLT\n\tJFALSE done\n\tCALL a 0 1\n"
    "\tLOAD 0 1\n\tLIT 1\n\tADD\n\tSTO 0 1\n\tJMP loop\n"
    "done:\n\tRET\n";

// r calls itself at level 1 (each r links to main) or s, a sibling it
// calls at level 1 too, which calls r at level 1; s keeps a value on the
// stack across its CALL. Back from its CALL, r adds a wide literal, so
// that single steps read its variables through the display, where s, at
// its depth, has just returned from the fast loop. The bottom adds a wide
// literal too, or divides by zero.
std::string recursion(bool fails) {
  std::string text =
      "\tCALL main 1 1\n\tJMP 0\n"
      "r:\n\tLOAD 2 1\n\tLIT 1\n\tSUB\n\tSTO 2 1\n\tLOAD 2 1\n\tSTO 0 1\n\tLOAD 2 1\n\tJFALSE bottom\n"
      "\tLOAD 2 1\n\tLIT 2\n\tDIV\n\tLIT 2\n\tMULT\n\tLOAD 2 1\n\tEQ\n\tJFALSE odd\n"
      "\tCALL r 1 2\n"
      "after:\n\tLIT 99999999\n\tLOAD 0 1\n\tADD\n\tSTO 0 2\n\tLOAD 0 2\n\tLOAD 1 1\n\tADD\n\tSTO 1 1\n\tRET\n"
      "odd:\n\tCALL s 1 1\n\tJMP after\n"
      "s:\n\tLIT 3\n\tCALL r 1 2\n\tLOAD 1 1\n\tADD\n\tSTO 1 1\n\tRET\n"
      "bottom:\n\tLIT 5\n";
  text += fails ? "\tLIT 0\n\tDIV\n" : "\tLIT 99999999\n\tADD\n";
  text += "\tSTO 1 1\n\tRET\n";
  text += "main:\n\tCALL r 0 2\n\tLOAD 0 1\n\tSTO 2 2\n\tRET\n";
  return text;
}

const std::string recursion_ends = recursion(false);
const std::string recursion_fails = recursion(true);

struct shown {
  std::uint32_t entry_pc, return_pc, static_link, depth;
  std::uint64_t stack_base;
  std::vector<std::int64_t> variables;
  bool operator==(const shown&) const = default;
};

struct stop {
  machine_status status;
  std::uint32_t pc;
  std::uint64_t steps;
  std::vector<std::int64_t> stack;
  std::vector<shown> frames;
  std::vector<std::int64_t> main_block;
  bool operator==(const stop&) const = default;
};

stop run(const program& code, std::int64_t root, std::uint64_t max_steps, bool single_steps) {
  machine m(code, {max_steps, 200, 1u << 12, 1u << 12}, 2);
  m.set_root_variable(0, root);
  if (single_steps) m.on_step([](const machine&, std::uint32_t) {});
  m.run();
  stop s{m.status(), m.pc(), m.steps(), {m.stack().begin(), m.stack().end()}, {}, m.main_block_variables()};
  for (std::size_t i = 0; i < m.frame_count(); ++i) {
    frame_view f = m.frame(i);
    s.frames.push_back({f.entry_pc, f.return_pc, f.static_link, f.depth, f.stack_base,
                        std::vector<std::int64_t>(f.variables.begin(), f.variables.end())});
  }
  return s;
}

class MadeFrames : public testing::TestWithParam<frame_case> {};

TEST_P(MadeFrames, AreAsSingleStepsMakeThemAtEveryStop) {
  load_result loaded = load_program(GetParam().text);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  const program& code = *loaded.loaded;
  ASSERT_TRUE(code.verified());
  const stop whole = run(code, GetParam().root, UINT64_MAX, true);
  ASSERT_NE(whole.status, machine_status::step_limit);
  ASSERT_GT(whole.steps, 50u);
  std::size_t deepest = 0;
  for (std::uint64_t limit = 0; limit <= whole.steps; ++limit) {
    SCOPED_TRACE(limit);
    stop fast = run(code, GetParam().root, limit, false);
    ASSERT_EQ(fast, run(code, GetParam().root, limit, true));
    deepest = std::max(deepest, fast.frames.size());
  }
  // Some stops are deep in calls, under frames the fast loop made.
  EXPECT_GE(deepest, 4u);
  EXPECT_EQ(run(code, GetParam().root, UINT64_MAX, false), whole);
}

INSTANTIATE_TEST_SUITE_P(Machine, MadeFrames,
                         testing::Values(frame_case{"nested", nested, 4}, frame_case{"deep", deep, 4},
                                         frame_case{"recursion_ends", recursion_ends.c_str(), 9},
                                         frame_case{"recursion_fails", recursion_fails.c_str(), 9}),
                         [](const testing::TestParamInfo<frame_case>& info) { return std::string(info.param.name); });

}  // namespace
