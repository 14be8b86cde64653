/*
 * Reads, maps and writes whole files with POSIX calls, and turns a failure into a message and exit
 * status 1, so callers have no error results to check. Both ways of reading start from
 * open_sized(), and the size it notes fixes how many bytes they deliver.
 */
#include "bench/floor_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void fail(const char* what, const char* message) {
  std::fprintf(stderr, "kelc-floor: %s: %s\n", what, message);
  std::exit(1);
}

// Call it straight after the failing call, before anything else can change errno.
void fail_errno(const char* what) { fail(what, std::strerror(errno)); }

namespace {

// An open descriptor and the file's size.
int open_sized(const char* path, std::size_t& size) {
  int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) fail_errno(path);
  if (!S_ISREG(info.st_mode)) fail(path, "not a regular file");
  size = static_cast<std::size_t>(info.st_size);
  return fd;
}

}  // namespace

std::vector<unsigned char> read_whole(const char* path) {
  std::size_t size;
  int fd = open_sized(path, size);
  std::vector<unsigned char> bytes(size);
  for (std::size_t done = 0; done < size;) {
    ssize_t got = read(fd, bytes.data() + done, size - done);
    if (got < 0) fail_errno(path);
    // Without this check a file cut short would keep the loop going for ever.
    if (got == 0) fail(path, "file shrank while being read");
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  return bytes;
}

std::span<const unsigned char> map_whole(const char* path) {
  std::size_t size;
  int fd = open_sized(path, size);
  // An empty file cannot be mapped; it is as empty as an empty span.
  if (size == 0) {
    close(fd);
    return {};
  }
  void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) fail_errno(path);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  return {static_cast<const unsigned char*>(at), size};
}

void write_all(int fd, const void* bytes, std::size_t size) {
  const char* at = static_cast<const char*>(bytes);
  // write() may take only part of the bytes, so the rest is offered again.
  while (size > 0) {
    ssize_t put = write(fd, at, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail_errno("write");
    at += put;
    size -= static_cast<std::size_t>(put);
  }
}
