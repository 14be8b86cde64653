// kelc-programs: writes the programs kelcheck generates for a compiler, or
// the coverage line they reach, to look at them by hand.
//
//   kelc-programs kelc|kelc-proc|kelc-basic SEED COUNT [coverage|missing]
//
// Each program is written after a line "=== N: PURPOSE"; "coverage" writes
// only the coverage line, "missing" what the programs leave unreached.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "describe/describe.h"
#include "generation/coverage.h"
#include "generation/generate.h"

int main(int argc, char** argv) {
  const compiler* chosen = argc >= 4 ? compiler_named(argv[1]) : nullptr;
  if (chosen == nullptr || argc > 5) {
    std::fputs("usage: kelc-programs kelc|kelc-proc|kelc-basic SEED COUNT [coverage|missing]\n", stderr);
    return 2;
  }
  std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  std::size_t count = std::strtoull(argv[3], nullptr, 10);
  std::string_view mode = argc == 5 ? argv[4] : "";
  std::vector<generated_program> programs = generate_programs(*chosen, seed, count);
  if (mode.empty()) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      std::printf("=== %zu: %s\n", i + 1, programs[i].purpose.c_str());
      std::fwrite(programs[i].source.data(), 1, programs[i].source.size(), stdout);
    }
    return 0;
  }
  coverage_counter counter(*chosen);
  for (const generated_program& p : programs) counter.add(p.source);
  if (mode == "missing")
    for (const std::string& what : counter.unreached()) std::printf("%s\n", what.c_str());
  std::printf("%s\n", coverage_line(counter.total()).c_str());
  return 0;
}
