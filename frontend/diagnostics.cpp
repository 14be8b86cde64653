#include "frontend/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

void report_name(const char* prefix, std::string_view name, const char* what) {
  std::string text = prefix + line_number() + "): ";
  text += name;
  text += what;
  write_diagnostic(text);
}

}  // namespace

void write_diagnostic(std::string_view text) {
#ifdef KELC_DESCRIBE
  if (record_diagnostic(text)) return;  // it goes with the description
#endif
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void yyerror(const char* message) {
  std::string text = syntax_prefix + line_number() + "): ";
  text += message;
  text += '\n';
  write_diagnostic(text);
}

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

void report_stack_exhausted() { yyerror(stack_exhausted); }

void report_unexpected_character(char byte) {
  std::string text = lexical_prefix + line_number() + unexpected_character;
  text += byte;
  text += "\"\n";
  write_diagnostic(text);
}

namespace {

// Writes the message and a newline, then ends the process with status 2.
[[noreturn]] void fatal_error(const char* message) {
  std::string text = message;
  text += '\n';
  write_diagnostic(text);
  std::exit(2);
}

}  // namespace

void report_no_buffer_memory() { fatal_error(no_buffer_memory); }
void report_buffer_overflow() { fatal_error(buffer_overflow); }
void report_read_failed() { fatal_error(read_failed); }

void report_usage(std::string_view program) {
  std::string text(program);
  text += usage_tail;
  write_diagnostic(text);
}

// Appended piece by piece: " " + std::to_string(...) draws a false
// -Wrestrict warning from g++ 12 at -O3.
void report_syntax_error_count(int count) {
  std::string text(" ");
  text += std::to_string(count);
  text += error_count_tail;
  write_diagnostic(text);
}

void report_write_error(std::string_view program, int error) {
  std::string text(program);
  text += write_error;
  text += std::strerror(error);
  text += '\n';
  write_diagnostic(text);
}

void report_duplicate(std::string_view name) { report_name(duplicate_prefix, name, already_declared); }
void report_not_declared(std::string_view name) { report_name(name_error_prefix, name, not_declared); }
void report_not_variable(std::string_view name) { report_name(name_error_prefix, name, not_variable); }
void report_not_procedure(std::string_view name) { report_name(name_error_prefix, name, not_procedure); }
