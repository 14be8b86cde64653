// Work spread over child processes, a few at a time: a child that runs out
// of memory or crashes takes only its own piece of work with it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct child_answer {
  std::string text;  // what the child's work returned
  int signal = 0;    // the signal that ended the child, if one did
  int status = 0;    // its exit status otherwise (0 when the work was done)
};

// Runs work(i) for each i below `count`, each in a child process, at most
// `jobs` at once. done(i, answer) is called in the parent in the order of
// i, as soon as the answers up to i are in.
void run_in_children(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, const child_answer&)>& done);

// The processors this process may run on (at least 1).
unsigned processors();
