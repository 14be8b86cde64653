// Everything the front end writes to standard error.
#pragma once

#include <string_view>

// Writes one diagnostic at once (standard error is not buffered).
void write_diagnostic(std::string_view text);

// "SYNTACTIC ERROR (Line N): message" and a newline.
void yyerror(const char* message);

// Writes the message and a newline, then ends the process with status 2.
[[noreturn]] void fatal_error(const char* message);

// The translations' messages, with the current line:
// "ERROR: (line N): name is already declared" (no newline: the next
// message follows on the same line), and "ERROR (line N): name is not
// declared", "... is not a variable", "... is not a procedure".
void report_duplicate(std::string_view name);
void report_not_declared(std::string_view name);
void report_not_variable(std::string_view name);
void report_not_procedure(std::string_view name);
