// The code's changes from one step of a compile to the next, in lines, for
// a view that keeps its own copy of the code: each step gives the lines it
// replaced and the lines in their place, never the whole code again, so
// that what a compile's steps carry grows with what the compile did.
//
// The code is a block of records (assembly/code.h), one line each; the
// compile reports its insertions, fills and drops as bytes
// (compile_listener::code_changed) and appends without a word. The lines'
// records are kept by their start, so that a byte position names a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "assembly/code.h"
#include "explain/code_text.h"

// `removed` lines from `at` (on the previous step's lines) give way to
// `lines`. A step's splices are in order and do not overlap.
struct code_splice {
  std::size_t at;
  std::size_t removed;
  std::vector<std::string> lines;
};

class code_changes {
 public:
  // Before `removed` bytes at `at` give way to `inserted` ones: a drop
  // (nothing inserted), a name label put in (nothing removed, one record)
  // or a label slot filled (one record for one).
  void changed(code_position at, std::size_t removed, std::size_t inserted);
  // What changed since the last call, on the lines as they were then.
  std::vector<code_splice> take(code_text& text);

 private:
  // This step's lines: runs kept from the step before (from its line
  // `from`) or fresh.
  struct run {
    bool fresh;
    std::size_t from;
    std::size_t count;
  };
  void catch_up();
  std::size_t split(std::size_t line);
  void insert(std::size_t line, std::size_t count);
  void remove(std::size_t line, std::size_t count);

  std::vector<code_position> starts_;  // each line's record, as the code is now
  code_position end_ = 0;              // how far starts_ knows the code
  std::vector<run> runs_;
  std::size_t before_ = 0;  // the lines at the last take
};
