/*
 * Wraps a memfd whose descriptor the object owns from constructor to destructor. Reads and writes
 * go by explicit offset, so they leave the descriptor's own position alone, and any failed call
 * ends the process.
 */
#include "tests/fuzz/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A harness that cannot set up its files has nothing to test.
void require(bool ok, const char* what) {
  // perror reads errno, so the check must directly follow the call it judges.
  if (ok) return;
  std::perror(what);
  std::abort();
}

}  // namespace

memory_file::memory_file(const char* name) : fd_(memfd_create(name, 0)) { require(fd_ >= 0, "memfd_create"); }

memory_file::~memory_file() { close(fd_); }

// Resolves only within this process and while the object lives.
std::string memory_file::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

void memory_file::replace(const void* data, std::size_t size) {
  clear();
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t done = 0; done < size;) {
    // pwrite may take fewer bytes than asked, hence the loop.
    ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(done));
    require(n > 0, "pwrite");
    done += static_cast<std::size_t>(n);
  }
}

void memory_file::clear() {
  require(ftruncate(fd_, 0) == 0, "ftruncate");
  // ftruncate keeps the position; a later write through fd() would otherwise leave a gap of zeros
  // before it.
  require(lseek(fd_, 0, SEEK_SET) == 0, "lseek");
}

std::string memory_file::contents() const {
  struct stat info;
  require(fstat(fd_, &info) == 0, "fstat");
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    require(n > 0, "pread");
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}
