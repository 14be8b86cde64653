// libFuzzer entry point: compiles each input in process with the program
// this binary is linked with, as its main would, and checks what the run
// promises (see outcome_checks.h). A broken promise traps, so that the
// fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/driver.h"
#include "frontend/scanner.h"
#include "target/output.h"
#include "tests/fuzz/error_capture.h"
#include "tests/fuzz/memory_file.h"
#include "tests/fuzz/outcome_checks.h"

#ifndef KELC_FUZZ_PROGRAM
#error "KELC_FUZZ_PROGRAM names the program under test"
#endif

namespace {

// main never closes its source; here every run opens one.
void close_source() {
  if (yyin != nullptr && yyin != stdin) std::fclose(yyin);
  yyin = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static memory_file source("kelc-fuzz-source");
  static memory_file output("kelc-fuzz-output");
  source.replace(data, size);
  output.clear();
  reset_compiler();
  output_to_descriptor(output.fd());

  char program[] = KELC_FUZZ_PROGRAM;
  std::string path = source.path();
  char* argv[] = {program, path.data(), nullptr};
  int status;
  std::string err;
  {
    error_capture capture;
    status = run_compiler(2, argv);
    err = capture.text();
  }
  close_source();
  // Frees what the run allocated, so that the leak check sees a balanced run.
  reset_compiler();

  std::string out = output.contents();
  if (const char* broken = broken_promise({status, out, err})) {
    std::fprintf(stderr, "%s: %s (status %d)\n", program, broken, status);
    __builtin_trap();
  }
  return 0;
}
