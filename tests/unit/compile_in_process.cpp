/*
 * Runs a compiler on a source text without touching the disk, handing it a /proc/self/fd path to
 * one memory file and directing its output to another, with the compiler's state reset before and
 * after.
 */
#include "tests/unit/compile_in_process.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "assembly/output.h"
#include "frontend/scanner.h"

compiled compile(const compiler& chosen, const std::string& source) {
  int in = memfd_create("source", 0);
  EXPECT_EQ(write(in, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  int fd = memfd_create("out", 0);
  reset_compiler();
  output_to_descriptor(fd);
  char name[] = "kelc";
  // Opening this path starts reading at offset 0, although the write above left `in` at its end.
  std::string path = "/proc/self/fd/" + std::to_string(in);
  char* argv[] = {name, path.data(), nullptr};
  testing::internal::CaptureStderr();
  compiled result{run_compiler(chosen, 2, argv), "", ""};
  result.err = testing::internal::GetCapturedStderr();
  if (yyin != nullptr) std::fclose(yyin);
  reset_compiler();
  result.out.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
  EXPECT_EQ(pread(fd, result.out.data(), result.out.size(), 0), static_cast<ssize_t>(result.out.size()));
  close(fd);
  close(in);
  return result;
}
