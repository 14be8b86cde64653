#include "frontend/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/scanner.h"

void write_diagnostic(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void yyerror(const char* message) {
  std::string text = "SYNTACTIC ERROR (Line " + std::to_string(yylineno) + "): ";
  text += message;
  text += '\n';
  write_diagnostic(text);
}

void fatal_error(const char* message) {
  std::string text = message;
  text += '\n';
  write_diagnostic(text);
  std::exit(2);
}

namespace {

void report_name(const char* prefix, std::string_view name, const char* what) {
  std::string text = prefix + std::to_string(yylineno) + "): ";
  text += name;
  text += what;
  write_diagnostic(text);
}

}  // namespace

void report_duplicate(std::string_view name) { report_name("ERROR: (line ", name, " is already declared"); }
void report_not_declared(std::string_view name) { report_name("ERROR (line ", name, " is not declared\n"); }
void report_not_variable(std::string_view name) { report_name("ERROR (line ", name, " is not a variable\n"); }
void report_not_procedure(std::string_view name) { report_name("ERROR (line ", name, " is not a procedure\n"); }
