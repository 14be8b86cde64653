// Work spread over child processes, a few at a time: a child that runs out
// of memory or crashes takes only its own piece of work with it. A child
// holds no descriptor but its own answer's, asks for no more memory than
// its limit, and ends with its parent (grading/child_ending.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct child_answer {
  std::string text;     // what the child's work returned
  int signal = 0;       // the signal that ended the child, if one did
  int status = 0;       // its exit status otherwise (0 when the work was done)
  std::string failure;  // why no child could be started for the work; then it was not done
};

struct child_work {
  std::size_t count = 0;
  unsigned jobs = 1;               // children at once
  std::uint64_t memory_limit = 0;  // the memory each child may add to what it starts with, in bytes; 0: no limit
};

// Runs work(i, fd) for each i below `count`, each in a child process, at
// most `jobs` at once; the work writes its answer to fd and returns whether
// it could. done(i, answer) is called in the parent in the order of
// i, as soon as the answers up to i are in. When no process or pipe can be
// had, the next child starts when a running one has ended; with none
// running, the work is reported as not done (child_answer::failure).
void run_in_children(const child_work& plan, const std::function<bool(std::size_t, int)>& work,
                     const std::function<void(std::size_t, child_answer&)>& done);

// The processors this process may run on (at least 1).
unsigned processors();

// The children that can run at once under the descriptor limit, each
// holding one of this process's descriptors: at most `jobs`, at least 1.
unsigned jobs_within_descriptor_limit(unsigned jobs);
