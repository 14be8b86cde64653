// libFuzzer entry point: compiles each input in process with the program
// this binary is linked with, as its main would, and checks what the run
// promises (see outcome_checks.h). A broken promise traps, so that the
// fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "assembly/output.h"
#include "driver/compilers.h"
#include "frontend/scanner.h"
#include "tests/fuzz/error_capture.h"
#include "tests/fuzz/memory_file.h"
#include "tests/fuzz/outcome_checks.h"

#ifndef KELC_FUZZ_PROGRAM
#error "KELC_FUZZ_PROGRAM names the program under test, KELC_FUZZ_COMPILER its description"
#endif

namespace {

struct captured_run {
  int status;
  std::string out;
  std::string err;
  bool operator==(const captured_run&) const = default;
};

// main never closes its source; here every run opens one.
void close_source() {
  if (yyin != nullptr && yyin != stdin) std::fclose(yyin);
  yyin = nullptr;
}

captured_run compile(const memory_file& source, memory_file& output) {
  output.clear();
  reset_compiler();
  output_to_descriptor(output.fd());
  char program[] = KELC_FUZZ_PROGRAM;
  std::string path = source.path();
  char* argv[] = {program, path.data(), nullptr};
  captured_run run;
  {
    error_capture capture;
    run.status = run_compiler(KELC_FUZZ_COMPILER, 2, argv);
    run.err = capture.text();
  }
  close_source();
  // Frees what the run allocated, so that the leak check sees a balanced run.
  reset_compiler();
  run.out = output.contents();
  return run;
}

constexpr std::string_view program_name = KELC_FUZZ_PROGRAM;
constexpr text_rules rules = {program_name == "kelc-proc", program_name == "kelc-basic"};

[[noreturn]] void fail(const char* broken, int status) {
  std::fprintf(stderr, "%s: %s (status %d)\n", KELC_FUZZ_PROGRAM, broken, status);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static memory_file source("kelc-fuzz-source");
  static memory_file output("kelc-fuzz-output");
  source.replace(data, size);
  captured_run first = compile(source, output);
  if (const char* broken = broken_promise({first.status, first.out, first.err}, rules)) fail(broken, first.status);
  // A second run must repeat the first: reset_compiler leaves nothing of a
  // run behind, and nothing depends on memory the run did not set.
  if (!(compile(source, output) == first)) fail("a second run of the same source differs", first.status);
  return 0;
}
