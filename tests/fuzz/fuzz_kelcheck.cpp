// libFuzzer entry point for what kelcheck reads from a candidate: its
// standard output, standard error and status, compared with the
// reference's result and explained. The input is a source, then what a
// candidate wrote on each stream, split at the first two 0xfe bytes; its
// first byte also chooses the compiler and the status. Each run is compared
// twice: as given, and with the candidate's bytes put into the reference's
// own output (the candidate that is nearly right). The verdict must be
// "same" exactly when all three agree, a difference must have a signature
// and an explanation line per stream that differs, and the JSON report of
// it must parse. A broken promise traps.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "kelcheck/check.h"
#include "kelcheck/comparison.h"
#include "kelcheck/machine_reports.h"
#include "kelcheck/reference.h"

namespace {

[[noreturn]] void fail(const char* broken) {
  std::fprintf(stderr, "kelcheck: %s\n", broken);
  __builtin_trap();
}

const compiler& chosen_by(unsigned char byte) {
  switch (byte % 3) {
    case 0: return kelc_compiler;
    case 1: return kelc_proc_compiler;
    default: return kelc_basic_compiler;
  }
}

std::string_view next_part(std::string_view& rest) {
  std::size_t at = rest.find('\xfe');
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return part;
}

void check(const expected_result& e, const sandbox_run& got, const compiler& chosen, bool strict) {
  comparison c = compare(e, got, chosen, strict);
  bool agree = got.out == e.out && got.err == e.err && got.status == e.status;
  if (agree != (c.verdict == verdict::same)) fail("the verdict is not the comparison's");
  if (agree) return;
  if (c.signature.empty()) fail("a difference without its signature");
  std::size_t streams = (got.out != e.out) + (got.err != e.err) + (got.status != e.status);
  if (c.explanation.size() != streams) fail("not one explanation line per stream that differs");
  check_result result;
  check_program program{e.source, "fuzzed", driver_case::none, e};
  result.programs.push_back(program);
  result.comparisons.push_back(c);
  failure_group g;
  g.signature = c.signature;
  g.verdict = c.verdict;
  g.programs = {0};
  g.reduced = e.source;
  g.expected = e;
  g.got = got;
  g.explanation = c.explanation;
  result.groups.push_back(g);
  report_heading heading{"kelc", "fuzzed", 1, strict};
  if (!nlohmann::json::accept(json_report(heading, result))) fail("the JSON report does not parse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const compiler& chosen = chosen_by(data[0]);
  std::string source(next_part(rest));
  std::string_view out = next_part(rest), err = rest;
  reference ref(chosen, std::string(chosen.name), "", "kelc");
  expected_result e = ref.expect(source);
  int status = data[0] >> 6;
  check(e, sandbox_run{std::string(out), std::string(err), status}, chosen, data[0] & 8);
  // Nearly right: the reference's own bytes with the candidate's put in.
  sandbox_run near{e.out, e.err, e.status};
  near.out.insert(out.size() % (near.out.size() + 1), out);
  near.err.insert(err.size() % (near.err.size() + 1), err.substr(0, 64));
  check(e, near, chosen, data[0] & 16);
  return 0;
}
