// Stepping the machine by source lines: where each kind of step stops, in
// a recursion (over runs a recursive call whole, into enters it, out
// leaves the frame) and past the program's end.
#include "describe/source_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "describe/program_view.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"

namespace {

// A procedure that calls itself until depth reaches n.
// clang-format off
constexpr std::string_view recursion =
    "in/out n;\n"              // 1
    "var depth;\n"             // 2
    "proc down;\n"             // 3
    "  if depth < n then\n"    // 4
    "  begin\n"                // 5
    "    depth := depth + 1;\n"  // 6
    "    down()\n"             // 7
    "  end;\n"                 // 8
    "begin\n"                  // 9
    "  depth := 0;\n"          // 10
    "  down()\n"               // 11
    "end.\n";                  // 12
// clang-format on

struct step_case {
  line_step kind;
  machine_status status;
  std::uint32_t line;  // of the next instruction's token; 0 after the end
  std::size_t frames;  // root, main block, then one per call of down
};

// clang-format off
const std::vector<step_case> steps = {
  {line_step::into, machine_status::running, 10, 2},  // from CALL aGamma to the first statement
  {line_step::over, machine_status::running, 11, 2},
  {line_step::into, machine_status::running, 4, 3},   // into the call: the test of the if
  {line_step::over, machine_status::running, 6, 3},
  {line_step::over, machine_status::running, 7, 3},
  {line_step::into, machine_status::running, 4, 4},   // the recursive call entered
  {line_step::over, machine_status::running, 6, 4},
  {line_step::over, machine_status::running, 7, 4},
  {line_step::over, machine_status::running, 8, 4},   // n = 2: the deeper call ran whole; its RET's `;`
  {line_step::out, machine_status::running, 8, 3},    // back where the call returned to
  {line_step::out, machine_status::halted, 0, 1},     // main's RET and JMP 0 have no line
};
// clang-format on

TEST(SourceStep, StopsWhereEachKindOfStepSays) {
  described_program compiled = describe(kelc_compiler, recursion);
  ASSERT_EQ(compiled.status, 0) << compiled.diagnostics;
  load_result loaded = load_program(compiled.text);
  ASSERT_TRUE(loaded.loaded) << loaded.error.message;
  const program& code = *loaded.loaded;
  machine m(code, machine_limits{}, 1);
  m.set_root_variable(0, 2);
  program_view view("recursion.kel", recursion, compiled.description, code);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const step_case& expected = steps[i];
    EXPECT_EQ(step_by_line(m, view, expected.kind, 1000), expected.status) << "step " << i;
    const std::optional<source_span>& token = view.token_of(m.pc());
    EXPECT_EQ(token ? token->line : 0, expected.line) << "step " << i;
    EXPECT_EQ(m.frame_count(), expected.frames) << "step " << i;
  }
}

TEST(SourceStep, RunsToTheNextTurnOfALineAndStopsAtTheBudget) {
  described_program compiled = describe(kelc_compiler, recursion);
  load_result loaded = load_program(compiled.text);
  ASSERT_TRUE(loaded.loaded);
  machine m(*loaded.loaded, machine_limits{}, 1);
  m.set_root_variable(0, 3);
  program_view view("recursion.kel", recursion, compiled.description, *loaded.loaded);
  std::vector<std::size_t> depths;
  while (run_to_source_line(m, view, 6, 1000) == machine_status::running) depths.push_back(m.frame_count());
  EXPECT_EQ(depths, (std::vector<std::size_t>{3, 4, 5}));
  EXPECT_EQ(m.status(), machine_status::halted);

  machine endless(*loaded.loaded, machine_limits{}, 1);
  endless.set_root_variable(0, 1000);
  EXPECT_EQ(run_to_source_line(endless, view, 12, 50), machine_status::running);
  EXPECT_EQ(endless.steps(), 50u);
}

}  // namespace
