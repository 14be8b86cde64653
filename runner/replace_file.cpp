#include "runner/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "runner/write_all.h"

namespace {

// The file's folder with a slash, "" for a name without one.
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Keeps errno of the first failure through the clean-up calls.
bool failed_with(int error) {
  errno = error;
  return false;
}

// Hands `write` a writer of pieces to `fd`; errno says why it failed.
bool write_pieces(int fd, const std::function<bool(const piece_writer&)>& write) {
  errno = 0;
  bool ok = write([fd](std::string_view piece) { return write_all(fd, piece.data(), piece.size()); });
  if (!ok && errno == 0) errno = EIO;
  return ok;
}

bool write_directly(const std::string& path, const std::function<bool(const piece_writer&)>& write) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool ok = write_pieces(fd, write);
  int error = errno;
  if (close(fd) != 0 && ok) return false;
  return ok || failed_with(error);
}

// The permissions a new file gets from the umask, as fopen's would.
mode_t created_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view text) {
  return replace_file(path, [text](const piece_writer& out) { return out(text); });
}

bool replace_file(const std::string& path, const std::function<bool(const piece_writer&)>& write) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return failed_with(EISDIR);
    return write_directly(path, write);
  }
  std::string name = folder_of(path) + ".kelrun-report-XXXXXX";
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, created_mode()) == 0 && write_pieces(fd, write) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.data(), path.c_str()) == 0) return true;
  if (ok) error = errno;
  unlink(temporary.data());
  return failed_with(error);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
