// A file that lives only in memory (memfd), reachable by path through
// /proc/self/fd, so that the compiler can open it like any source file.
#pragma once

#include <cstddef>
#include <string>

class memory_file {
 public:
  explicit memory_file(const char* name);
  ~memory_file();
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;

  int fd() const { return fd_; }
  std::string path() const;

  // Makes the file hold exactly `size` bytes from `data`.
  void replace(const void* data, std::size_t size);
  // Empties the file and puts the write position back to its start.
  void clear();
  std::string contents() const;

 private:
  int fd_;
};
