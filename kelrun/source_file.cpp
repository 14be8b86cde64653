/*
 * Settles at construction what path to compile: the given name for a regular file, a temporary
 * copy for other input, or a problem text instead. read_into opens path_ only while problem_ is
 * empty. The object owns its temporary copy and unlinks it when destroyed, so path() must not be
 * used after that.
 */
#include "kelrun/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelrun/write_all.h"

source_file::source_file(const std::string& name, accept kind) : shown_(name == "-" ? "<stdin>" : name), path_(name) {
  if (name == "-") {
    copy_from(0);
    return;
  }
  // Not blocking: a pipe with no writer yet would hold the open.
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat about;
  if (fd < 0 || fstat(fd, &about) != 0) {
    problem_ = std::strerror(errno);
  } else if (S_ISDIR(about.st_mode)) {
    problem_ = std::strerror(EISDIR);
  } else if (!S_ISREG(about.st_mode)) {
    if (kind == accept::regular_only) {
      problem_ = "Not a regular file";
    } else {
      // Blocking is restored before the copy: otherwise a read from a pipe whose writer has sent
      // nothing yet would fail with EAGAIN instead of waiting.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      copy_from(fd);
    }
  }
  if (fd >= 0) close(fd);
}

source_file::~source_file() {
  if (temporary_) unlink(path_.c_str());
}

void source_file::copy_from(int in) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/kelrun-XXXXXX";
  int out = mkstemp(name.data());
  if (out < 0) {
    problem_ = std::strerror(errno);
    return;
  }
  // Set before any data is copied, so the destructor also removes a copy that broke off halfway.
  path_ = name;
  temporary_ = true;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !write_all(out, buffer, static_cast<std::size_t>(n > 0 ? n : 0))) {
      problem_ = std::strerror(errno);
      break;
    }
    if (n == 0) break;
  }
  close(out);
}

namespace {

// The whole file; false (errno set) if it cannot be read.
bool read_file(const std::string& path, std::string& text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1 << 16];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // close may overwrite errno, which read_into turns into the message, so the value left by read
  // is kept across it.
  int error = errno;
  close(fd);
  errno = error;
  return got == 0;
}

}  // namespace

bool source_file::read_into(std::string& text) const {
  if (problem_.empty() && read_file(path_, text)) return true;
  std::string why = problem_.empty() ? std::strerror(errno) : problem_;
  std::fprintf(stderr, "kelrun: %s: %s\n", shown_.c_str(), why.c_str());
  return false;
}
