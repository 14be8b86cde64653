// Every text the programs write to standard error is composed here, from
// the message texts in diagnostics.cpp; nothing else writes there. Each
// is written at once (standard error is not buffered), and the recording
// build takes it with its kind and line (frontend/recording.h).
#pragma once

#include <span>
#include <string_view>

// "SYNTACTIC ERROR (Line N): message" and a newline.
void yyerror(const char* message);

// The parse engine's reports through yyerror: "syntax error, unexpected
// U[, expecting E1[ or E2...]]", naming the expected tokens only when there
// are at most four; and "memory exhausted".
void report_syntax_error(const char* unexpected, std::span<const char* const> expected);
void report_stack_exhausted();

// The scanner's report of a byte that starts no token.
void report_unexpected_character(char byte);

// The scanner's fatal reports: each writes its message and a newline and
// ends the process with status 2. No memory for the first buffer; no memory
// to grow it for a longer token; a read that failed.
[[noreturn]] void report_no_buffer_memory();
[[noreturn]] void report_buffer_overflow();
[[noreturn]] void report_read_failed();

// The driver's reports: a missing source argument, the count of syntax
// errors, and output that could not be written (errno `error`).
void report_usage(std::string_view program);
void report_syntax_error_count(int count);
void report_write_error(std::string_view program, int error);

// The translation's reports, with the current line:
// "ERROR: (line N): name is already declared" (no newline: the next
// message follows on the same line), and "ERROR (line N): name is not
// declared", "... is not a variable", "... is not a procedure".
void report_duplicate(std::string_view name);
void report_not_declared(std::string_view name);
void report_not_variable(std::string_view name);
void report_not_procedure(std::string_view name);
