// One compile in a child process: the compiler's global state, and its
// exit on a fatal scanner condition, stay in the child. The program text
// comes back through a pipe; the diagnostics are kept, and passed on to
// standard error unchanged as they arrive unless the caller keeps quiet.
#pragma once

#include <string>

#include "driver/driver.h"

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

// Enough for every message of a source that a person wrote; a binary file
// can make a message of every byte.
constexpr std::size_t kept_messages = 64 << 10;

// A compile that takes longer is ended (a binary file of a gigabyte takes
// minutes); a program a person wrote compiles in a small part of it.
constexpr unsigned compile_time_limit = 10;  // seconds

enum class diagnostics_to { standard_error, nowhere };

// Compiles `source` with `chosen` as the program `name` would, within
// compile_time_limit.
compile_outcome compile_in_child(const compiler& chosen, const char* name, const std::string& source,
                                 diagnostics_to passed_on = diagnostics_to::standard_error);
