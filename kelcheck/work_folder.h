// The folders the candidates run in: one temporary folder for the whole
// check, and inside it a fresh empty one for each run, removed with
// whatever the candidate left there (read-only folders included; links are
// removed, never followed).
#pragma once

#include <string>

class work_folder {
 public:
  // Throws std::runtime_error when no folder can be made. `for_nobody`:
  // the runs' folders belong to nobody, who runs the candidates of a root
  // kelcheck, and the folder around them lets nobody through.
  explicit work_folder(bool for_nobody = false);
  ~work_folder();
  work_folder(const work_folder&) = delete;
  work_folder& operator=(const work_folder&) = delete;

  const std::string& path() const { return path_; }
  // A new empty folder for run `n`, inside this one.
  std::string make_run_folder(std::size_t n) const;

 private:
  std::string path_;
  bool for_nobody_;
};

// Removes `path` and all under it (to a depth of 512 folders).
void remove_tree(const std::string& path);
