/*
 * Reads a source into memory and replaces a file through a temporary one, using POSIX calls
 * directly. Both public functions report failure by returning false with a reason, mostly the text
 * for an errno value. That value is taken right after the failing call, because a later close or
 * unlink may overwrite it.
 */
#include "kelfmt/source_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool failed(std::string& why, int error) {
  why = std::strerror(error);
  return false;
}

bool read_all(int fd, std::string& text, std::string& why) {
  char block[65536];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(why, errno);
    if (got == 0) return true;
    // Tested before appending, so text never grows past the limit; a source of exactly the limit
    // is accepted.
    if (text.size() + static_cast<std::uint64_t>(got) > max_source_size) return failed(why, EFBIG);
    text.append(block, static_cast<std::size_t>(got));
  }
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of nothing counts as failure, otherwise the loop could spin forever.
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool read_source(const std::string& name, std::string& text, std::string& why) {
  text.clear();
  if (name == "-") return read_all(STDIN_FILENO, text, why);
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failed(why, errno);
  struct stat st;
  // A directory can be opened for reading, so it is refused here by name.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return failed(why, EISDIR);
  }
  bool ok = read_all(fd, text, why);
  close(fd);
  return ok;
}

bool replace_source(const std::string& name, const std::string& text, std::string& why) {
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved) == nullptr) return failed(why, errno);
  std::string target = resolved;
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return failed(why, errno);
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file, left as it is";
    return false;
  }
  // In the target's own folder, because rename cannot cross file systems.
  std::string pattern = folder_of(target) + ".kelfmt-XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed(why, errno);
  // mkostemp creates the file for its owner only, hence the fchmod. The sync must precede the
  // rename, so that the new name does not point to data not yet stored.
  bool ok = fchmod(fd, st.st_mode & 07777) == 0 && write_all(fd, text) && fsync(fd) == 0;
  int error = errno;
  // A close error counts only if nothing failed earlier; the first error is the one reported.
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.data(), target.c_str()) == 0) return true;
  if (ok) error = errno;
  unlink(temporary.data());
  return failed(why, error == 0 ? EIO : error);
}
