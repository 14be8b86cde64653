/*
 * Loads assembly text and, if it loads, checks it in stages: the mapping between instructions and
 * lines, a second load in small pieces, then whole runs compared with each other. Each check
 * returns nullptr when its promise holds, or else a fixed message naming the broken one, and the
 * first message ends the work. A run is reduced to a value that owns copies of the machine's final
 * state, so runs compare with one == after their machines are gone. A text that fails to load is a
 * normal result, provided its error has a message and a line within the text.
 */
#include "tests/fuzz/machine_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/trace.h"

namespace {

// A frame as inspection shows it, its variables copied, so that two runs'
// frames compare field by field.
struct frame_fields {
  std::uint32_t entry_pc;
  std::uint32_t return_pc;
  std::uint32_t static_link;
  std::uint32_t depth;
  std::uint64_t stack_base;
  std::vector<std::int64_t> variables;
  bool operator==(const frame_fields&) const = default;
};

struct outcome {
  machine_status status;
  std::uint32_t pc;
  std::uint64_t steps;
  std::string error;
  std::vector<std::int64_t> stack;
  std::vector<std::int64_t> roots;
  std::vector<std::int64_t> main_block;
  std::vector<frame_fields> frames;  // every active frame, the root first
  bool operator==(const outcome&) const = default;
};

// Every field of every frame: a wrong depth, link or stack base from the
// fast loop shows, not only a wrong count.
std::vector<frame_fields> frames_of(const machine& m) {
  std::vector<frame_fields> frames;
  for (std::size_t i = 0; i < m.frame_count(); ++i) {
    frame_view f = m.frame(i);
    frames.push_back(
        {f.entry_pc, f.return_pc, f.static_link, f.depth, f.stack_base, {f.variables.begin(), f.variables.end()}});
  }
  return frames;
}

constexpr machine_limits limits = {20000, 200, 1u << 12, 1u << 12};

// The promise a finished run broke, or nullptr.
const char* broken_by(const machine& m, bool single_steps, std::size_t traced) {
  if (single_steps && traced != m.steps()) return "a step without a trace line";
  if (m.status() == machine_status::running) return "run() returned while running";
  if (m.status() == machine_status::runtime_error && m.error_message().empty())
    return "a runtime error without message";
  // Checked both ways: a runtime error must carry a kind, and any other ending must leave the kind
  // at none.
  if ((m.status() == machine_status::runtime_error) != (m.error_kind() != runtime_error_kind::none))
    return "a runtime error without its kind, or a kind without the error";
  return nullptr;
}

struct run_setup {
  const program& code;
  std::span<const std::int64_t> roots;
};

// A run under `limits`; `broken` is set when the run itself breaks a
// promise, and left as it was otherwise.
outcome run(const run_setup& setup, const char*& broken, bool single_steps,
            std::uint64_t max_steps = limits.max_steps) {
  machine_limits run_limits = limits;
  run_limits.max_steps = max_steps;
  // At least as many root variables as the program uses, even when the caller gives fewer values;
  // surplus values still get a slot, so the loop below stays in range.
  machine m(setup.code, run_limits, std::max<std::uint64_t>(setup.roots.size(), setup.code.root_variables_used()));
  for (std::size_t i = 0; i < setup.roots.size(); ++i) m.set_root_variable(i, setup.roots[i]);
  std::size_t traced = 0;
  if (single_steps) {
    // Installed before run(), so that the count covers the first step; broken_by() then compares
    // it with the machine's own step count.
    m.on_step([&traced, &broken](const machine& at, std::uint32_t pc) {
      if (trace_line(at, pc).empty()) broken = "empty trace line";
      ++traced;
    });
  }
  m.run();
  if (const char* after = broken_by(m, single_steps, traced)) broken = after;
  auto stack = m.stack();
  auto root = m.root_variables();
  return {m.status(),
          m.pc(),
          m.steps(),
          m.error_message(),
          {stack.begin(), stack.end()},
          {root.begin(), root.end()},
          m.main_block_variables(),
          frames_of(m)};
}

// Lines of the input, as the loader counts them.
std::uint64_t line_count(std::string_view text) {
  std::uint64_t lines = 0;
  for (char c : text) lines += c == '\n';
  // A last line without its newline still counts: "a\nb" gives 2, "a\n" gives 1 and an empty text
  // 0.
  return lines + (!text.empty() && text.back() != '\n');
}

const char* broken_mapping(const program& code, std::string_view text) {
  for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
    std::uint32_t line = code.line_of(pc);
    if (line == 0 || line > line_count(text)) return "an instruction outside the text";
    // The round trip also means that no two instructions share a line, since a line leads back to
    // one pc only.
    if (code.pc_at_or_after_line(line) != pc) return "line and instruction do not map back";
  }
  return nullptr;
}

// Loaded in one piece or in pieces of three bytes: the same program.
const char* broken_pieces(const program& code, std::string_view text) {
  program_builder pieces;
  // The cuts ignore line and word boundaries, so seven bytes arrive as 3, 3 and 1; substr shortens
  // the last piece.
  for (std::size_t at = 0; at < text.size(); at += 3) pieces.feed(text.substr(at, 3));
  load_result again = pieces.finish();
  if (!again.loaded || again.loaded->size() != code.size() || again.loaded->code() != code.code())
    return "loading in pieces differs";
  return nullptr;
}

const char* broken_runs(const run_setup& setup) {
  const char* broken = nullptr;
  outcome fast = run(setup, broken, false);
  outcome stepped = run(setup, broken, true);
  if (broken) return broken;
  if (!(fast == stepped)) return "the fast loop and single steps differ";
  // A program stopped by the step limit might never end without one, so the unlimited run below is
  // only for programs that ended otherwise.
  if (fast.status == machine_status::step_limit) return nullptr;
  outcome unlimited = run(setup, broken, false, UINT64_MAX);
  if (broken) return broken;
  if (!(fast == unlimited)) return "a run without a step limit differs";
  return nullptr;
}

}  // namespace

const char* broken_machine_promise(std::string_view assembly) {
  std::int64_t roots[8];
  // Fixed values from -11 to 11, all different and of both signs: 7919 leaves 7 modulo 23, so they
  // begin -11, -4, 3, 10, -6.
  for (int i = 0; i < 8; ++i) roots[i] = i * 7919 % 23 - 11;
  return broken_machine_promise(assembly, roots);
}

const char* broken_machine_promise(std::string_view assembly, std::span<const std::int64_t> roots) {
  load_result loaded = load_program(assembly, {true});
  if (!loaded.loaded) {
    if (loaded.error.message.empty()) return "a load error without message";
    if (loaded.error.line > line_count(assembly)) return "a load error past the last line";
    return nullptr;
  }
  const program& code = *loaded.loaded;
  if (const char* broken = broken_mapping(code, assembly)) return broken;
  if (const char* broken = broken_pieces(code, assembly)) return broken;
  return broken_runs({code, roots});
}
