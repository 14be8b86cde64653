// A frame as inspection shows it: its procedure, where it returns, its
// link, its depth and its variables, whether a CALL of a compact word or a
// wide one (a level difference past 32 bits) made it, and whether the
// fast loop or single steps ran up to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"

namespace {

// The root calls p (instruction 4); p calls q (instruction 9) by a wide
// CALL, whose level reaches past the root to the root; q calls r
// (instruction 12) at level 0. r stops the run with a division by zero.
const char* const text =
    "\tCALL p 0 2\n"           // 0
    "\tJMP 0\n"                // 1
    "\tLIT 0\n"                // 2
    "\tRET\n"                  // 3
    "p:\n\tLIT 7\n"            // 4
    "\tSTO 0 2\n"              // 5
    "\tCALL q 5000000000 1\n"  // 6
    "\tRET\n"                  // 7
    "\tRET\n"                  // 8
    "q:\n\tLIT 5\n"            // 9
    "\tSTO 0 1\n"              // 10
    "\tCALL r 0 0\n"           // 11
    "r:\n\tLIT 1\n"            // 12
    "\tLIT 0\n"                // 13
    "\tDIV\n"                  // 14
    "\tRET\n";                 // 15

struct shown {
  std::uint32_t entry_pc, return_pc, static_link, depth;
  std::vector<std::int64_t> variables;
  bool operator==(const shown&) const = default;
};

std::vector<shown> frames_of(const machine& m) {
  std::vector<shown> out;
  for (std::size_t i = 0; i < m.frame_count(); ++i) {
    frame_view f = m.frame(i);
    out.push_back({f.entry_pc, f.return_pc, f.static_link, f.depth, {f.variables.begin(), f.variables.end()}});
  }
  return out;
}

TEST(FrameView, ProcedureReturnLinkAndDepthOfEachFrame) {
  load_result loaded = load_program(text);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  const std::vector<shown> expected = {{0, 0, 0, 0, {0}}, {4, 1, 0, 1, {0, 7}}, {9, 7, 0, 1, {5}}, {12, 12, 2, 2, {}}};
  for (bool fast : {true, false}) {
    machine m(*loaded.loaded, {}, 1);
    if (fast) {
      m.run();
    } else {
      while (m.step() == machine_status::running) {
      }
    }
    EXPECT_EQ(m.status(), machine_status::runtime_error) << fast;
    EXPECT_EQ(m.pc(), 14u) << fast;
    EXPECT_EQ(frames_of(m), expected) << (fast ? "run" : "step");
  }
}

}  // namespace
