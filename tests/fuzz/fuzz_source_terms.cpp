// libFuzzer entry point for a program seen in source terms while it runs,
// as the playground's debugger sees it: each input is described as kelc
// compiles it and, if it loads, run under small limits by steps of source
// lines of every kind, the kinds and the lines to run to taken from the
// input's bytes. Each step stops where it promises (describe/
// source_step.h) and within its budget; each frame has a name and no more
// names than variables; a stop gives kelrun's report at its place. And as
// each compiler compiles it, the program its code records load is the one
// its text loads, or the same error on the same line (describe/
// code_loader.h). A broken promise traps.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "describe/code_loader.h"
#include "describe/describe.h"
#include "describe/program_view.h"
#include "describe/source_step.h"
#include "describe/stop_report.h"
#include "driver/compilers.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"

namespace {

constexpr std::uint64_t budget = 2000;

void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "source terms: %s\n", promise);
  __builtin_trap();
}

std::uint32_t line_of(const machine& m, const program_view& view) {
  const std::optional<source_span>& token = view.token_of(m.pc());
  return token ? token->line : 0;
}

void check_frames(const machine& m, const program_view& view) {
  for (std::size_t i = 0; i < m.frame_count(); ++i) {
    require(!view.frame_name(m, i).empty(), "a frame without a name");
    require(view.variable_names(view.block_of(m, i)).size() <= m.frame(i).variables.size() || i == 0,
            "more names than variables");
  }
}

// One step of the kind the byte says, checked against its promise.
void step(machine& m, const program_view& view, std::uint8_t byte) {
  std::uint32_t start_line = line_of(m, view);
  std::size_t start_depth = m.frame_count();
  std::uint64_t start_steps = m.steps();
  if (byte % 4 == 3) {
    std::uint32_t target = byte / 4;
    run_to_source_line(m, view, target, budget);
    require(m.steps() - start_steps <= budget, "over the budget");
    if (m.status() == machine_status::running && m.steps() - start_steps < budget)
      require(line_of(m, view) == target, "ran to another line");
    return;
  }
  auto kind = static_cast<line_step>(byte % 4);
  machine_status status = step_by_line(m, view, kind, budget);
  require(status == m.status(), "a status that is not the machine's");
  require(m.steps() - start_steps <= budget, "over the budget");
  if (status != machine_status::running || m.steps() - start_steps == budget) return;
  std::uint32_t line = line_of(m, view);
  std::size_t depth = m.frame_count();
  require(line != 0, "stopped on a line of the frame");
  if (kind == line_step::into) require(depth != start_depth || line != start_line, "into stayed on its line");
  if (kind == line_step::over)
    require(depth < start_depth || (depth == start_depth && line != start_line), "over stopped inside a call");
  if (kind == line_step::out) require(depth < start_depth, "out stayed in its frame");
}

bool same_calls(const program& a, const program& b) {
  if (a.calls().size() != b.calls().size()) return false;
  for (std::size_t i = 0; i < a.calls().size(); ++i) {
    const program::call_site &x = a.calls()[i], &y = b.calls()[i];
    if (x.target != y.target || x.level != y.level || x.count != y.count) return false;
  }
  return true;
}

bool same_wide(const program& a, const program& b) {
  if (a.wide().size() != b.wide().size()) return false;
  for (std::size_t i = 0; i < a.wide().size(); ++i) {
    const instruction &x = a.wide()[i], &y = b.wide()[i];
    if (x.op != y.op || x.a != y.a || x.b != y.b || x.target != y.target) return false;
  }
  return true;
}

void check_records(const compiler& chosen, std::string_view source) {
  code_loader records;
  described_program compiled = describe(chosen, source, diagnostics_kept::all, &records);
  std::optional<load_result> by_records = records.finish();
  require(by_records.has_value() == !compiled.text.empty(), "records read for a program not written, or none");
  if (!by_records) return;
  load_result by_text = load_program(compiled.text);
  require(by_records->loaded.has_value() == by_text.loaded.has_value(), "the records load where the text does not");
  if (!by_text.loaded) {
    require(by_records->error.line == by_text.error.line && by_records->error.message == by_text.error.message,
            "the records' load error is not the text's");
    return;
  }
  const program &a = *by_records->loaded, &b = *by_text.loaded;
  require(a.code() == b.code() && a.label_targets() == b.label_targets() && same_calls(a, b) && same_wide(a, b),
          "the records load another program than the text");
  require(a.root_variables_used() == b.root_variables_used() && a.verified() == b.verified() &&
              a.max_height() == b.max_height() && a.frames_proven() == b.frames_proven() &&
              a.max_straight_run() == b.max_straight_run(),
          "the records' program is analysed otherwise");
  for (std::uint32_t pc = 0; pc <= a.end_pc(); ++pc) require(a.line_of(pc) == b.line_of(pc), "another line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const compiler* chosen : all_compilers) check_records(*chosen, source);
  described_program compiled = describe(kelc_compiler, source);
  if (compiled.status != 0 || !compiled.diagnostics.empty()) return 0;
  load_result loaded = load_program(compiled.text);
  if (!loaded.loaded) return 0;
  const program& code = *loaded.loaded;
  machine_limits limits;
  limits.max_steps = 20000;
  limits.max_depth = 200;
  machine m(code, limits, code.root_variables_used());
  program_view view("program.kel", source, compiled.description, code);
  for (std::size_t i = 0; i < size && m.status() == machine_status::running; ++i) {
    step(m, view, data[size - 1 - i]);
    check_frames(m, view);
  }
  if (m.status() == machine_status::runtime_error || m.status() == machine_status::step_limit)
    require(stop_report(m, view).starts_with("program.kel"), "a report that does not name the source");
  return 0;
}
