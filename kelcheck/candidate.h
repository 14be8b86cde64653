// The compiler under check: its command and arguments, run on one program
// in a fresh folder of its own through the sandbox.
#pragma once

#include <string>
#include <vector>

#include "kelcheck/check_program.h"
#include "kelcheck/sandbox.h"
#include "kelcheck/work_folder.h"

class candidate {
 public:
  // command[0] found as a shell finds it (on the PATH unless it names a
  // folder), made absolute since the run's folder is another.
  candidate(std::vector<std::string> command, sandbox_limits limits);

  // Runs on the program in a new folder, removed afterwards. Throws
  // std::runtime_error when the folder or its files cannot be made.
  sandbox_run run(const check_program& program, const work_folder& work, std::size_t n) const;

  const std::vector<std::string>& command() const { return command_; }
  const std::string& shown_as() const { return shown_; }
  const sandbox_limits& limits() const { return limits_; }

 private:
  std::vector<std::string> command_;
  std::string shown_;
  sandbox_limits limits_;
};

// `name` as execvp would find it: a name with a slash as it is (made
// absolute), else the first executable of that name on $PATH. Empty if none.
std::string resolved_command(const std::string& name);
