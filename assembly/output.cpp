/*
 * Gathers output in one 64 KiB buffer and passes it on when the next piece does not fit, on a
 * flush, or at exit. The first write or reserve sets up the buffer and the exit handler. The first
 * error sticks: later bytes for the descriptor are dropped until reset_output, so a caller can
 * check once at the end.
 */
#include "assembly/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t buffer_size = 1 << 16;

struct output_stream {
  std::unique_ptr<char[]> buffer;
  size_t used = 0;
  int error = 0;
  int fd = STDOUT_FILENO;
#ifdef KELC_DESCRIBE
  std::string* text = nullptr;  // set: the output goes here instead of fd
#endif
};

output_stream out;

void write_all(const char* bytes, size_t size) {
#ifdef KELC_DESCRIBE
  if (out.text != nullptr) {
    out.text->append(bytes, size);
    return;
  }
#endif
  // A write may take only some of the bytes, so the loop carries on from where it stopped.
  while (size > 0 && out.error == 0) {
    ssize_t written = ::write(out.fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      out.error = written == 0 ? EIO : errno;  // no progress counts as a failure
      return;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// A run that ends through exit() (a fatal scanner condition) still gets
// what was written.
void flush_at_exit() { output_flush(); }

void start_output() {
  out.buffer = std::unique_ptr<char[]>(new char[buffer_size]);
  std::atexit(flush_at_exit);
}

}  // namespace

char* output_reserve(size_t size) {
  if (!out.buffer) start_output();
  if (out.used + size > buffer_size) {
    write_all(out.buffer.get(), out.used);
    out.used = 0;
  }
  return out.buffer.get() + out.used;
}

void output_commit(size_t written) { out.used += written; }

void output_write(std::string_view bytes) {
  if (!out.buffer) start_output();
  if (out.used + bytes.size() > buffer_size) {
    write_all(out.buffer.get(), out.used);
    out.used = 0;
    // The buffer is empty by now. With 30000 bytes buffered, a piece of 40000 goes straight out,
    // uncopied, while one of 32768 or fewer is copied in below.
    if (bytes.size() > buffer_size / 2) {
      write_all(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(out.buffer.get() + out.used, bytes.data(), bytes.size());
  out.used += bytes.size();
}

bool output_flush() {
  write_all(out.buffer.get(), out.used);
  out.used = 0;
  return out.error == 0;
}

int output_error() { return out.error; }

void output_to_descriptor(int fd) { out.fd = fd; }

#ifdef KELC_DESCRIBE
void output_to_text(std::string* text) { out.text = text; }
std::string* output_text() { return out.text; }
#endif

void reset_output() {
  // The buffer itself stays, so start_output does not run again and register a second exit
  // handler.
  out.used = 0;
  out.error = 0;
  out.fd = STDOUT_FILENO;
#ifdef KELC_DESCRIBE
  out.text = nullptr;
#endif
}
