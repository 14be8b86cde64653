// Points the scanner at a fresh source held in a temporary file.
#pragma once

#include <cstdio>
#include <string>

#include "frontend/scanner.h"

class scanner_source {
 public:
  explicit scanner_source(const std::string& bytes) : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
    scanner_reset();
    yyin = file_;
  }
  ~scanner_source() {
    scanner_reset();
    std::fclose(file_);
  }
  scanner_source(const scanner_source&) = delete;
  scanner_source& operator=(const scanner_source&) = delete;

 private:
  FILE* file_;
};
