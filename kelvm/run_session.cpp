#include "kelvm/run_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kelvm/text.h"
#include "kelvm/trace.h"

namespace {

// The machine's own message for the depth limit names no option: the
// playground has none, and kelrun reports a stop at its source line in
// words of its own (describe/stop_report.h). kelvm's report, written here,
// adds the option that sets the limit.
bool at_depth_limit(const machine& m) { return m.error_kind() == runtime_error_kind::depth_limit; }

}  // namespace

std::string not_a_value(std::string_view what) { return cat(what, " is not a decimal integer in the 64-bit range"); }

std::unique_ptr<machine> start_machine(const program& code, const machine_limits& limits,
                                       std::span<const std::int64_t> values) {
  // The larger count wins: two values for code that addresses three variables still make three,
  // and the loop below sets only the first two.
  std::uint64_t roots = std::max<std::uint64_t>(values.size(), code.root_variables_used());
  auto m = std::make_unique<machine>(code, limits, roots);
  for (std::size_t i = 0; i < values.size(); ++i) m->set_root_variable(i, values[i]);
  return m;
}

int run_and_report(machine& m, const run_options& options, const std::function<std::string(std::uint32_t)>& where_at) {
  if (options.trace) {
    // A line per step: written in large blocks, not one write each.
    static char trace_buffer[1 << 16];
    std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
    m.on_step([](const machine& at, std::uint32_t pc) {
      std::string line = trace_line(at, pc);
      std::fwrite(line.data(), 1, line.size(), stderr);
    });
  }
  machine_status status = m.run();
  std::string where = where_at(m.line());
  switch (status) {
    case machine_status::runtime_error:
      std::fflush(stderr);
      std::fprintf(stderr, "%s%s%s\n", where.c_str(), m.error_message().c_str(),
                   at_depth_limit(m) ? " (--max-depth)" : "");
      return 1;
    case machine_status::step_limit:
      std::fprintf(stderr, "%sstopped after %llu steps (--max-steps)\n", where.c_str(),
                   static_cast<unsigned long long>(m.steps()));
      return 3;
    default: return 0;
  }
}

int write_standard_output(const char* program, std::string_view text) {
  // A full write count only means that the text reached the stream's buffer; the flush brings out
  // errors of the actual output.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(errno));
  return 2;
}
