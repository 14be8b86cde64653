// libFuzzer entry point for the stack machine: loads the input as assembly
// text and, when it loads, runs it under small limits once with the fast
// loop and once by single steps, which must agree on everything
// (tests/fuzz/machine_checks.h). A broken promise traps, so that the
// fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "tests/fuzz/machine_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const char* broken = broken_machine_promise(text)) {
    std::fprintf(stderr, "kelvm: %s\n", broken);
    __builtin_trap();
  }
  return 0;
}
