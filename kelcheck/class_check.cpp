/*
 * Walks a folder tree, reading a folder's entries before going into its inner folders, and gathers
 * the executable regular files with one exact name, under an entry count shared by the whole walk.
 */
#include "kelcheck/class_check.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int deepest = 16;
constexpr std::size_t most_entries = 100000;

void look_in(const std::string& folder, const std::string& name, int depth, std::size_t& entries,
             std::vector<std::string>& found) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> inner;
  while (dirent* entry = readdir(dir)) {
    if (++entries > most_entries) break;
    std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    std::string path = folder + "/" + entry_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      inner.push_back(path);
    } else if (S_ISREG(st.st_mode) && entry_name == name && access(path.c_str(), X_OK) == 0) {
      found.push_back(path);
    }
  }
  // Closed before the inner folders are opened, so the walk holds one directory stream at a time,
  // however deep it goes.
  closedir(dir);
  if (depth < deepest)
    for (const std::string& path : inner) look_in(path, name, depth + 1, entries, found);
}

}  // namespace

std::vector<std::string> class_candidates(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  std::size_t entries = 0;
  look_in(folder, name, 0, entries, found);
  // readdir promises no order, so the paths are sorted to give the same list on each run.
  std::sort(found.begin(), found.end());
  return found;
}
