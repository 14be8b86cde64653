// Collects what the compiler writes on its standard error stream during one
// run. Only the stream object is swapped: descriptor 2 stays with the fuzzer
// and the sanitizers, whose reports must still be seen.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class error_capture {
 public:
  error_capture();
  ~error_capture();  // the standard error stream is the real one again
  error_capture(const error_capture&) = delete;
  error_capture& operator=(const error_capture&) = delete;

  std::string text();

 private:
  std::FILE* saved_;
  std::FILE* stream_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};
