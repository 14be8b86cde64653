/*
 * Writes the groups of a finished check to disk, one numbered folder each. save_folder_usable is
 * the test to make beforehand; while writing, mkdir and O_EXCL refuse a group folder or file that
 * already exists. save_groups stops at the first failure and leaves what it had already written.
 */
#include "kelcheck/saved_groups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kelcheck/text_report.h"
#include "runner/write_all.h"

namespace {

// A new file: O_EXCL, so that nothing there is written over.
bool new_file(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes.data(), bytes.size());
  // close may change errno, so the value write_all left is kept and put back for the caller to
  // report.
  int error = errno;
  if (close(fd) != 0) return false;
  errno = error;
  return ok;
}

bool save_group(const std::string& folder, const failure_group& g, std::size_t rank, const check_result& r) {
  if (mkdir(folder.c_str(), 0755) != 0) return false;
  // A candidate ended by a signal gets the shell's form of status: signal 11 is saved as 139.
  int got_status = g.got.signal != 0 ? 128 + g.got.signal : g.got.status;
  return new_file(folder + "/source.kel", r.programs[g.programs.front()].source) &&
         new_file(folder + "/reduced.kel", g.reduced) && new_file(folder + "/expected.stdout", g.expected.out) &&
         new_file(folder + "/expected.stderr", g.expected.err) &&
         new_file(folder + "/expected.status", std::to_string(g.expected.status) + "\n") &&
         new_file(folder + "/got.stdout", g.got.out) && new_file(folder + "/got.stderr", g.got.err) &&
         new_file(folder + "/got.status", std::to_string(got_status) + "\n") &&
         new_file(folder + "/report.txt", group_text(g, rank, r));
}

}  // namespace

bool save_folder_usable(const std::string& dir) {
  struct stat st;
  // lstat, so that a symbolic link, even a dangling one, counts as present and is then refused as
  // no folder.
  if (lstat(dir.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return false;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool empty = true;
  while (dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") empty = false;
  }
  closedir(d);
  return empty;
}

bool save_groups(const std::string& dir, const check_result& r) {
  // An existing folder is accepted here, since save_folder_usable allows an empty one.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  for (std::size_t g = 0; g < r.groups.size(); ++g)
    if (!save_group(dir + "/group-" + std::to_string(g + 1), r.groups[g], g + 1, r)) return false;
  return true;
}
