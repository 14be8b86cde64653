// One compile in a child process, without a description: the compiler's
// global state, and its exit on a fatal scanner condition, stay in the
// child. kelrun --test compiles so only a source whose description does
// not fit in the memory of its test (grading/bounded_compile.h), to grade
// it by the compiler's messages all the same. The program text comes back
// through a pipe; the diagnostics are kept, and passed on to standard
// error unchanged as they arrive unless the caller keeps quiet.
#pragma once

#include <string>

#include "driver/driver.h"
#include "grading/bounded_compile.h"

struct compile_outcome {
  int status = 0;               // the compiler's exit status
  int signal = 0;               // the signal that ended it, if one did
  std::string program;          // what it wrote on standard output
  bool diagnostics = false;     // whether it wrote anything on standard error
  std::string messages;         // what it wrote there, the first kept_messages bytes
  bool messages_cut = false;    // whether it wrote more than those
  bool timed_out = false;       // ended at compile_time_limit
  bool ends_in_newline = true;  // whether its last byte there was a line feed
  std::string failure;          // set when the child could not be run at all
};

enum class diagnostics_to { standard_error, nowhere };

// Compiles `source` with `chosen` as its program would (named by it),
// within compile_time_limit.
compile_outcome compile_in_child(const compiler& chosen, const std::string& source,
                                 diagnostics_to passed_on = diagnostics_to::standard_error);
