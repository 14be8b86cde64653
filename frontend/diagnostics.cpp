#include "frontend/diagnostics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/diagnostic_kind.h"
#include "frontend/recording.h"
#include "frontend/scanner.h"

namespace {

// Fixed output: users' scripts and the tests compare these texts byte for
// byte. Keep every one exactly as it is, spelling ("occured"), spacing and
// punctuation included.
constexpr const char syntax_prefix[] = "SYNTACTIC ERROR (Line ";
constexpr const char syntax_error[] = "syntax error, unexpected ";
constexpr const char expecting[] = ", expecting ";
constexpr const char expecting_or[] = " or ";
constexpr const char stack_exhausted[] = "memory exhausted";
constexpr const char lexical_prefix[] = "\n\nLEXICAL ERROR (Line ";
constexpr const char unexpected_character[] = "): Unexpected character \"";
constexpr const char error_count_tail[] = " syntactic errors occured\n";
constexpr const char usage_tail[] = " needs a kel sourcecode as parameter\n";
constexpr const char duplicate_prefix[] = "ERROR: (line ";
constexpr const char name_error_prefix[] = "ERROR (line ";
constexpr const char already_declared[] = " is already declared";  // no newline
constexpr const char not_declared[] = " is not declared\n";
constexpr const char not_variable[] = " is not a variable\n";
constexpr const char not_procedure[] = " is not a procedure\n";
// The scanner's fatal reports (status 2); their wording is fixed output too.
constexpr const char no_buffer_memory[] = "out of dynamic memory in yy_create_buffer()";
constexpr const char buffer_overflow[] = "fatal error - scanner input buffer overflow";
constexpr const char read_failed[] = "input in flex scanner failed";

// Our own: the fixed texts have none for a failed write.
constexpr const char write_error[] = ": write error: ";

std::string line_number() { return std::to_string(yylineno); }

// The line a message names, as the compiler counts it; 0 for a message
// that names none.
std::uint32_t current_line() { return static_cast<std::uint32_t>(yylineno); }
constexpr std::uint32_t no_line = 0;

void write_diagnostic(diagnostic_kind kind, std::uint32_t line, std::string_view text) {
  if constexpr (recording_build)
    if (record_diagnostic(kind, line, text)) return;  // it goes with the description
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void report_name(diagnostic_kind kind, const char* prefix, std::string_view name, const char* what) {
  std::string text = prefix + line_number() + "): ";
  text += name;
  text += what;
  write_diagnostic(kind, current_line(), text);
}

// "SYNTACTIC ERROR (Line N): message" and a newline.
void write_syntax_error(diagnostic_kind kind, const char* message) {
  std::string text = syntax_prefix + line_number() + "): ";
  text += message;
  text += '\n';
  write_diagnostic(kind, current_line(), text);
}

}  // namespace

void yyerror(const char* message) { write_syntax_error(diagnostic_kind::syntax_error, message); }

void report_syntax_error(const char* unexpected, std::span<const char* const> expected) {
  std::string message = syntax_error;
  message += unexpected;
  if (expected.size() <= 4) {
    for (size_t i = 0; i < expected.size(); ++i) {
      message += i == 0 ? expecting : expecting_or;
      message += expected[i];
    }
  }
  yyerror(message.c_str());
}

void report_stack_exhausted() { write_syntax_error(diagnostic_kind::stack_exhausted, stack_exhausted); }

void report_unexpected_character(char byte) {
  std::string text = lexical_prefix + line_number() + unexpected_character;
  text += byte;
  text += "\"\n";
  write_diagnostic(diagnostic_kind::lexical_error, current_line(), text);
}

namespace {

// Writes the message and a newline, then ends the process with status 2.
[[noreturn]] void fatal_error(diagnostic_kind kind, const char* message) {
  std::string text = message;
  text += '\n';
  write_diagnostic(kind, no_line, text);
  std::exit(2);
}

}  // namespace

void report_no_buffer_memory() { fatal_error(diagnostic_kind::no_buffer_memory, no_buffer_memory); }
void report_buffer_overflow() { fatal_error(diagnostic_kind::buffer_overflow, buffer_overflow); }
void report_read_failed() { fatal_error(diagnostic_kind::read_failed, read_failed); }

void report_usage(std::string_view program) {
  std::string text(program);
  text += usage_tail;
  write_diagnostic(diagnostic_kind::usage, no_line, text);
}

// Appended piece by piece: " " + std::to_string(...) draws a false
// -Wrestrict warning from g++ 12 at -O3.
void report_syntax_error_count(int count) {
  std::string text(" ");
  text += std::to_string(count);
  text += error_count_tail;
  write_diagnostic(diagnostic_kind::syntax_error_count, no_line, text);
}

void report_write_error(std::string_view program, int error) {
  std::string text(program);
  text += write_error;
  text += std::strerror(error);
  text += '\n';
  write_diagnostic(diagnostic_kind::write_error, no_line, text);
}

void report_duplicate(std::string_view name) {
  report_name(diagnostic_kind::already_declared, duplicate_prefix, name, already_declared);
}
void report_not_declared(std::string_view name) {
  report_name(diagnostic_kind::not_declared, name_error_prefix, name, not_declared);
}
void report_not_variable(std::string_view name) {
  report_name(diagnostic_kind::not_a_variable, name_error_prefix, name, not_variable);
}
void report_not_procedure(std::string_view name) {
  report_name(diagnostic_kind::not_a_procedure, name_error_prefix, name, not_procedure);
}
