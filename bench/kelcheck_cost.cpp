// kelcheck-cost: what kelcheck adds to each run of a candidate, beside the
// candidate's own process start. For COUNT generated programs it times,
// one program at a time on one thread, the reference's result with the
// comparison (in process: describe() and compare()), and the run of the
// candidate COMMAND through kelcheck's sandbox; both as a mean per program.
//   kelcheck-cost COUNT COMMAND
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/generate.h"
#include "kelcheck/candidate.h"
#include "kelcheck/comparison.h"
#include "kelcheck/reference.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kelcheck-cost COUNT COMMAND\n", stderr);
    return 2;
  }
  std::size_t count = std::strtoul(argv[1], nullptr, 10);
  using clock = std::chrono::steady_clock;
  sandbox_limits limits;
  limits.own_network = std::getenv("KELCHECK_COST_NO_NAMESPACE") == nullptr && network_namespace_available();
  limits.as_nobody = geteuid() == 0;  // as kelcheck runs its candidates
  candidate checked({argv[2]}, limits);
  reference ref(kelc_compiler, "kelc", "", checked.command()[0]);
  work_folder work(limits.as_nobody);
  std::vector<generated_program> programs = generate_programs(kelc_compiler, 1, count);
  clock::duration compare_time{}, run_time{};
  std::size_t differ = 0;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    check_program p{programs[i].source, "", driver_case::none, {}};
    auto t0 = clock::now();
    sandbox_run got = checked.run(p, work, i);
    auto t1 = clock::now();
    p.expected = ref.expect(p.source);
    comparison c = compare(p.expected, got, kelc_compiler, true);
    auto t2 = clock::now();
    run_time += t1 - t0;
    compare_time += t2 - t1;
    differ += c.verdict != verdict::same;
  }
  auto micro = [&](clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(programs.size());
  };
  std::printf("%zu programs, %zu differ\n", programs.size(), differ);
  std::printf("reference and comparison: %.1f us a program\n", micro(compare_time));
  std::printf("candidate's run (sandbox, process start): %.1f us a program\n", micro(run_time));
  std::printf("network namespace: %s\n", limits.own_network ? "yes" : "no");
  return 0;
}
