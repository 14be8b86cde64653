#include "tests/fuzz/error_capture.h"

#include <cstdlib>

// A memory stream keeps each flush of a diagnostic a plain copy instead of a
// system call: a source full of lexical errors gives thousands of them.
error_capture::error_capture() : saved_(stderr), stream_(open_memstream(&buffer_, &size_)) {
  if (stream_ == nullptr) {
    std::perror("open_memstream");
    std::abort();
  }
  stderr = stream_;
}

error_capture::~error_capture() {
  stderr = saved_;
  std::fclose(stream_);
  std::free(buffer_);
}

std::string error_capture::text() {
  std::fflush(stream_);
  return std::string(buffer_, size_);
}
