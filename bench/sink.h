#pragma once
// Buffered writer to standard output for sources of hundreds of megabytes.

#include <string>
#include <string_view>

class Sink {
 public:
  Sink();
  ~Sink();
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(std::string_view text);
  void put(char c, std::size_t count = 1);
  void indent(int levels) { put(' ', static_cast<std::size_t>(levels)); }
  std::size_t written() const { return flushed_ + buffer_.size(); }
  void flush();

 private:
  std::string buffer_;
  std::size_t flushed_ = 0;
};
