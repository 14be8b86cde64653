#include "runner/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/kelrun_message.h"

namespace {

// Reads `fd` to its end, appending to `text`; with `limit`, stops once more
// than that has been read. 0 when it reached the end, else the errno.
int read_all(int fd, std::string& text, std::uint64_t limit) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > limit) return EFBIG;
  }
}

bool is_regular(int fd) {
  struct stat about;
  return fstat(fd, &about) == 0 && S_ISREG(about.st_mode);
}

}  // namespace

source_file::source_file(const std::string& name, accept kind) : shown_(name == "-" ? "<stdin>" : name), path_(name) {
  if (name == "-") {
    hold(0, !is_regular(0));
    return;
  }
  // A named FIFO's open waits for its writer, as the compilers' open does;
  // a source that must be a regular file is not waited for.
  int flags = O_RDONLY | O_CLOEXEC | (kind == accept::regular_only ? O_NONBLOCK : 0);
  int fd;
  do fd = open(name.c_str(), flags);
  while (fd < 0 && errno == EINTR);
  struct stat about;
  if (fd < 0 || fstat(fd, &about) != 0) {
    problem_ = std::strerror(errno);
  } else if (S_ISDIR(about.st_mode)) {
    problem_ = std::strerror(EISDIR);
  } else if (!S_ISREG(about.st_mode)) {
    if (kind == accept::regular_only)
      problem_ = "Not a regular file";
    else
      hold(fd, true);
  }
  if (fd >= 0) close(fd);
}

void source_file::hold(int fd, bool bounded) {
  held_ = true;
  if (int error = read_all(fd, text_, bounded ? max_streamed : UINT64_MAX); error != 0) {
    problem_ = std::strerror(error);
    text_ = std::string();
  }
}

namespace {

// The whole file; false (errno set) if it cannot be read.
bool read_file(const std::string& path, std::string& text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int error = read_all(fd, text, UINT64_MAX);
  close(fd);
  errno = error;
  return error == 0;
}

}  // namespace

bool source_file::read_into(std::string& text) {
  if (problem_.empty() && held_) {
    text = std::move(text_);
    text_ = std::string();
    return true;
  }
  if (problem_.empty() && read_file(path_, text)) return true;
  std::string why = problem_.empty() ? std::strerror(errno) : problem_;
  write_message(kelrun_message::unreadable, shown_, why);
  return false;
}
