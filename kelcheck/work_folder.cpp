/*
 * Makes the check's temporary folder and the run folders in it, and removes them again. The
 * destructor and make_run_folder both rely on remove_tree, which opens the top folder and hands
 * the descriptor to empty_folder for the recursion. Removal reports no errors: what cannot be
 * deleted stays, and so do the folders above it.
 */
#include "kelcheck/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "kelcheck/sandbox.h"

namespace {

// Each level of the recursion keeps a folder open and uses stack, so the depth is bounded.
constexpr int deepest = 512;

std::string temporary_root() {
  // A relative TMPDIR is passed over for /tmp.
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] == '/' ? dir : "/tmp";
}

// Empties the folder open as `fd` (which it closes) and everything under it.
void empty_folder(int fd, int depth) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  // The names are collected before anything is deleted, since removing entries during readdir may
  // change what it returns.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  for (const std::string& name : names) {
    // Without AT_REMOVEDIR this removes files and links themselves but fails on a folder, which
    // goes on to the steps below.
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) continue;
    if (depth >= deepest) continue;
    // A folder the candidate made unreadable is opened again for us.
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    fchmodat(dirfd(dir), name.c_str(), 0700, 0);
    int inner = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    empty_folder(inner, depth + 1);
    unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
  }
  closedir(dir);
}

}  // namespace

work_folder::work_folder(bool for_nobody) : for_nobody_(for_nobody) {
  std::string name = temporary_root() + "/kelcheck-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + temporary_root());
  path_ = name;
  // mkdtemp gives mode 0700; 0711 lets another user pass through to a run folder without listing
  // this one.
  if (for_nobody_) chmod(path_.c_str(), 0711);
}

work_folder::~work_folder() { remove_tree(path_); }

std::string work_folder::make_run_folder(std::size_t n) const {
  std::string folder = path_ + "/run" + std::to_string(n);
  // An earlier run with the same n may have left its folder, on which mkdir would fail.
  remove_tree(folder);
  if (mkdir(folder.c_str(), 0700) != 0) throw std::runtime_error("cannot make the folder " + folder);
  if (for_nobody_ && chown(folder.c_str(), nobody_user, nobody_group) != 0)
    throw std::runtime_error("cannot give the folder " + folder + " to nobody");
  return folder;
}

void remove_tree(const std::string& path) {
  if (unlink(path.c_str()) == 0) return;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  chmod(path.c_str(), 0700);
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // empty_folder closes fd, leaving only the emptied folder itself for rmdir.
  empty_folder(fd, 0);
  rmdir(path.c_str());
}
