#include "bench/sink.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Large enough that the writes cost nothing next to building the text.
constexpr std::size_t flush_at = std::size_t{1} << 20;
}  // namespace

Sink::Sink() { buffer_.reserve(flush_at * 2); }

Sink::~Sink() { flush(); }

void Sink::put(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= flush_at) flush();
}

void Sink::put(char c, std::size_t count) {
  buffer_.append(count, c);
  if (buffer_.size() >= flush_at) flush();
}

void Sink::flush() {
  // A short write (full disk, closed pipe) must not leave a truncated source
  // that looks like a generator bug later: stop at once.
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
    std::perror("kelc-generate: write");
    std::exit(2);
  }
  flushed_ += buffer_.size();
  buffer_.clear();
  if (std::fflush(stdout) != 0) {
    std::perror("kelc-generate: write");
    std::exit(2);
  }
}
