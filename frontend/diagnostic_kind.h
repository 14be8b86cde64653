// The forms of the messages the compilers write (frontend/diagnostics.cpp
// composes each), one kind per form, so that a reader of a compile's
// diagnostics (the language server, the playground, kelrun's hints) tells
// them apart by kind instead of reading their texts again.
#pragma once

#include <cstdint>

enum class diagnostic_kind : std::uint8_t {
  lexical_error,       // "LEXICAL ERROR (Line N): Unexpected character ..."
  syntax_error,        // "SYNTACTIC ERROR (Line N): syntax error, unexpected ..."
  stack_exhausted,     // "SYNTACTIC ERROR (Line N): memory exhausted"
  syntax_error_count,  // " N syntactic errors occured", after the syntax error
  already_declared,    // "ERROR: (line N): name is already declared"
  not_declared,        // "ERROR (line N): name is not declared"
  not_a_variable,      // "ERROR (line N): name is not a variable"
  not_a_procedure,     // "ERROR (line N): name is not a procedure"
  usage,               // the driver's: no source named
  write_error,         // the driver's: the output could not be written
  no_buffer_memory,    // the scanner's fatal reports
  buffer_overflow,
  read_failed,
};
