/*
 * Turns a command name into an absolute path once, when the candidate is built, and reuses it for
 * each run. A run lays its program out in a numbered folder, appends the layout's arguments to the
 * stored command, hands both to the sandbox, then removes the folder and input file.
 */
#include "kelcheck/candidate.h"

#include <unistd.h>

#include <cstdlib>

#include "kelcheck/reference.h"

std::string resolved_command(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) {
    if (name[0] == '/') return name;
    std::string here(4096, '\0');
    if (getcwd(here.data(), here.size()) == nullptr) return "";
    here.resize(here.find('\0'));
    return here + "/" + name;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : clean_path;
  while (true) {
    std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    std::string full = (folder.empty() ? "." : folder) + "/" + name;
    // An empty or relative PATH entry gives a path with a slash in it, such as "./kelc", so the
    // inner call ends in the branch above, which only prefixes the current folder.
    if (access(full.c_str(), X_OK) == 0) return full[0] == '/' ? full : resolved_command(full);
    if (colon == std::string_view::npos) return "";
    folders.remove_prefix(colon + 1);
  }
}

candidate::candidate(std::vector<std::string> command, sandbox_limits limits)
    : command_(std::move(command)), limits_(limits) {
  // Taken before the lookup replaces command_[0]; a name that is not found stays as typed.
  shown_ = command_.empty() ? "" : command_[0];
  if (!command_.empty()) {
    std::string found = resolved_command(command_[0]);
    if (!found.empty()) command_[0] = found;
  }
}

sandbox_run candidate::run(const check_program& program, const work_folder& work, std::size_t n) const {
  std::string folder = work.make_run_folder(n);
  std::string input = work.path() + "/input" + std::to_string(n);
  run_layout layout = lay_out_run(program, folder, input);
  std::vector<std::string> argv = command_;
  argv.insert(argv.end(), layout.arguments.begin(), layout.arguments.end());
  sandbox_run run = run_sandboxed(argv, folder, layout.input, limits_);
  remove_tree(folder);
  if (!layout.input.empty()) unlink(layout.input.c_str());
  return run;
}
