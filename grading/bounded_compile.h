// The compile of one source of kelrun --test, in the process that tests
// it: through describe(), which reads the source from memory and so never
// ends the process on a fatal scanner condition, quietly, keeping the
// first kept_messages bytes of the compiler's messages, within
// compile_time_limit. A compile that takes longer, or that a fault in the
// compiler ends, is not graded by what it left: the answer prepared for
// that end is written with the messages so far, and the process ends, as
// when the compile had a process of its own.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"
#include "grading/answer.h"

// Enough for every message of a source that a person wrote; a binary file
// can make a message of every byte.
constexpr std::size_t kept_messages = 64 << 10;

// A compile that takes longer is ended; a program a person wrote compiles
// in a small part of it.
constexpr unsigned compile_time_limit = 10;  // seconds

// The signals by which a fault in the compiler would end it.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What is written when the compile does not end by itself.
struct compile_endings {
  prepared_answer timed_out;
  std::vector<prepared_answer> by_fault;  // one for each of fault_signals, in order
};

struct bounded_compile {
  described_program compiled;  // its diagnostics are left empty
  bool diagnostics = false;    // whether the compiler wrote any message
  std::string messages;        // the first kept_messages bytes of them
  bool messages_cut = false;   // whether it wrote more than those
};

// Compiles `source` with `chosen`. When that takes longer than
// compile_time_limit or a fault signal ends it, writes the answer of that
// ending with the messages so far to `answer_fd` and ends the process with
// status 0 (status 1 when the write failed). Throws only std::bad_alloc.
bounded_compile compile_within_limits(const compiler& chosen, std::string_view source, const compile_endings& endings,
                                      int answer_fd);
