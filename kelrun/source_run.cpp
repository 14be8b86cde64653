/*
 * Runs the machine and turns the way it ended into an exit status, with the trace and the report
 * of a stop going to standard error. The trace is hooked in before m.run(), which calls it for the
 * steps.
 */
#include "kelrun/source_run.h"

#include <cstdio>
#include <string>

#include "describe/stop_report.h"
#include "kelvm/text.h"
#include "kelvm/trace.h"
#include "runner/exit_status.h"

namespace {

std::string trace_in_source_terms(const machine& m, std::uint32_t pc, const program_view& view) {
  std::string line = trace_line(m, pc);
  const std::optional<source_span>& token = view.token_of(pc);
  if (!token) return line;
  // Place and name go on the same line, so the line feed comes off here and is put back at the
  // end.
  line.pop_back();  // its newline
  line += cat(" at ", token->line, ":", token->column);
  std::string_view name = view.name_of(pc);
  if (!name.empty()) line += cat(" ", name);
  return line + "\n";
}

}  // namespace

int run_in_source_terms(machine& m, const run_options& options, const program_view& view) {
  if (options.trace) {
    // `view` is held by reference and must outlive the run.
    m.on_step([&view](const machine& at, std::uint32_t pc) {
      std::string line = trace_in_source_terms(at, pc, view);
      std::fwrite(line.data(), 1, line.size(), stderr);
    });
  }
  machine_status status = m.run();
  if (status == machine_status::halted) return exit_status::halted;
  std::string report = stop_report(m, view);
  std::fflush(stderr);
  std::fwrite(report.data(), 1, report.size(), stderr);
  return status == machine_status::step_limit ? exit_status::step_limit : exit_status::runtime_error;
}
