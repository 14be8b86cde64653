// libFuzzer entry point for the shrinker (reduction/shrink.h): any source,
// shrunk as one of the three compilers reads it against two small
// predicates, one over the compile (the same exit status and first message
// kind) and one over bytes alone, tested from two threads. The shrinker
// must keep its budget, never grow the source, and hand back a source the
// predicate still holds for. A broken promise traps.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "describe/describe.h"
#include "reduction/shrink.h"

namespace {

[[noreturn]] void fail(const char* broken) {
  std::fprintf(stderr, "shrink: %s\n", broken);
  __builtin_trap();
}

struct compile_sign {
  int status = 0;
  int first_kind = -1;
  bool operator==(const compile_sign&) const = default;
};

compile_sign sign_of(const compiler& chosen, std::string_view source) {
  described_program made = describe(chosen, source);
  compile_sign s{made.status, -1};
  if (!made.description.diagnostics.empty()) s.first_kind = static_cast<int>(made.description.diagnostics[0].kind);
  return s;
}

void check(std::string_view source, const std::string& small, std::size_t calls, const shrink_budget& budget,
           bool (*holds)(std::string_view, std::string_view)) {
  if (small.size() > source.size()) fail("the source grew");
  if (calls > budget.max_tests) fail("more tests than the budget");
  if (!holds(source, small)) fail("the result does not fail any more");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const compiler* compilers[] = {&kelc_compiler, &kelc_proc_compiler, &kelc_basic_compiler};
  const compiler& chosen = *compilers[data[0] % 3];
  std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);

  shrink_budget budget;
  budget.time = std::chrono::milliseconds(2000);
  budget.max_tests = 40;
  budget.jobs = 1;  // describe() in the predicate is not thread-safe
  compile_sign original = sign_of(chosen, source);
  std::size_t calls = 0;
  std::string small = shrink(
      source, chosen,
      [&](std::string_view s) {
        ++calls;
        return sign_of(chosen, s) == original;
      },
      budget);
  if (small.size() > source.size()) fail("the source grew");
  if (calls > budget.max_tests) fail("more tests than the budget");
  if (!(sign_of(chosen, small) == original)) fail("the result does not fail any more");

  // Over bytes alone, from two threads: as many 'e' bytes as the source has.
  static std::size_t wanted;
  wanted = static_cast<std::size_t>(std::count(source.begin(), source.end(), 'e'));
  budget.jobs = 2;
  std::atomic<std::size_t> byte_calls{0};
  auto enough = [](std::string_view, std::string_view s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), 'e')) >= wanted;
  };
  small = shrink(
      source, chosen,
      [&](std::string_view s) {
        ++byte_calls;
        return enough(source, s);
      },
      budget);
  check(source, small, byte_calls.load(), budget, enough);
  return 0;
}
