// kelcheck-driver: runs the driver of one of the compilers as shipped, for
// the reference's answer where the driver answers by itself (no source
// named, a source that cannot be opened, a folder, extra arguments).
// kelcheck links the recording build of the compilers, which cannot share a
// program with the shipped one; this helper is the shipped driver, so its
// rules are not written a second time.
//   kelcheck-driver COMPILER ARGV0 [ARG...]
// runs COMPILER as if started as ARGV0 ARG....
#include <cstdio>
#include <string_view>

#include "driver/compilers.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kelcheck-driver kelc|kelc-proc|kelc-basic ARGV0 [ARG...]\n", stderr);
    return 2;
  }
  std::string_view name = argv[1];
  const compiler* chosen = name == "kelc"         ? &kelc_compiler
                           : name == "kelc-proc"  ? &kelc_proc_compiler
                           : name == "kelc-basic" ? &kelc_basic_compiler
                                                  : nullptr;
  if (chosen == nullptr) {
    std::fputs("kelcheck-driver: no compiler is named so\n", stderr);
    return 2;
  }
  return run_compiler(*chosen, argc - 2, argv + 2);
}
