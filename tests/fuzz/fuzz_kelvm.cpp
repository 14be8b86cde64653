// libFuzzer entry point for the stack machine: loads the input as assembly
// text and, when it loads, runs it twice under small limits: once with the
// fast loop and once by single steps, which must agree on everything. A
// program that ends within the step limit runs once more without one, as
// the fast loop without the limit's tests. A broken promise traps, so that
// the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/trace.h"

namespace {

[[noreturn]] void fail(const char* broken) {
  std::fprintf(stderr, "kelvm: %s\n", broken);
  __builtin_trap();
}

struct outcome {
  machine_status status;
  std::uint32_t pc;
  std::uint64_t steps;
  std::string error;
  std::vector<std::int64_t> stack;
  std::vector<std::int64_t> roots;
  std::vector<std::int64_t> main_block;
  std::size_t frames;
  bool operator==(const outcome&) const = default;
};

constexpr machine_limits limits = {20000, 200, 1u << 12, 1u << 12};

outcome run(const program& code, bool single_steps, std::uint64_t max_steps = limits.max_steps) {
  machine_limits run_limits = limits;
  run_limits.max_steps = max_steps;
  std::uint64_t roots = code.root_variables_used() < 8 ? 8 : code.root_variables_used();
  machine m(code, run_limits, roots);
  for (std::uint64_t i = 0; i < 8; ++i) m.set_root_variable(i, static_cast<std::int64_t>(i * 7919 % 23) - 11);
  std::size_t traced = 0;
  if (single_steps) {
    m.on_step([&traced](const machine& at, std::uint32_t pc) {
      if (trace_line(at, pc).empty()) fail("empty trace line");
      ++traced;
    });
  }
  m.run();
  if (single_steps && traced != m.steps()) fail("a step without a trace line");
  if (m.status() == machine_status::running) fail("run() returned while running");
  if (m.status() == machine_status::runtime_error && m.error_message().empty()) fail("a runtime error without message");
  auto stack = m.stack();
  auto root = m.root_variables();
  return {m.status(),
          m.pc(),
          m.steps(),
          m.error_message(),
          {stack.begin(), stack.end()},
          {root.begin(), root.end()},
          m.main_block_variables(),
          m.frame_count()};
}

// Lines of the input, as the loader counts them.
std::uint64_t line_count(std::string_view text) {
  std::uint64_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  load_result loaded = load_program(text, {true});
  if (!loaded.loaded) {
    if (loaded.error.message.empty()) fail("a load error without message");
    if (loaded.error.line > line_count(text)) fail("a load error past the last line");
    return 0;
  }
  const program& code = *loaded.loaded;
  for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
    std::uint32_t line = code.line_of(pc);
    if (line == 0 || line > line_count(text)) fail("an instruction outside the text");
    if (code.pc_at_or_after_line(line) != pc) fail("line and instruction do not map back");
  }
  // Loaded in one piece or in pieces of three bytes: the same program.
  program_builder pieces;
  for (std::size_t at = 0; at < size; at += 3) pieces.feed(text.substr(at, 3));
  load_result again = pieces.finish();
  if (!again.loaded || again.loaded->size() != code.size() || again.loaded->code() != code.code())
    fail("loading in pieces differs");
  outcome fast = run(code, false);
  if (!(fast == run(code, true))) fail("the fast loop and single steps differ");
  if (fast.status != machine_status::step_limit && !(fast == run(code, false, UINT64_MAX)))
    fail("a run without a step limit differs");
  return 0;
}
