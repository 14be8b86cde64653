#include "kelrun/header_names.h"

#include <cstdio>

#include "frontend/scanner.h"
#include "frontend/tokens.h"

namespace {

// The names of a list `name, name, ... ;` whose first token is next.
std::vector<std::string> name_list() {
  std::vector<std::string> names;
  for (int token = yylex(); token == ID || token == COMMA; token = yylex()) {
    if (token == ID) names.emplace_back(yylval);
  }
  return names;
}

// Scans `source` from its start; null when it cannot be opened.
bool open_source(const std::string& source) {
  scanner_reset();
  yyin = std::fopen(source.c_str(), "r");
  return yyin != nullptr;
}

void close_source() {
  std::fclose(yyin);
  yyin = nullptr;
  scanner_reset();
}

}  // namespace

std::vector<std::string> header_names(const std::string& source) {
  if (!open_source(source)) return {};
  std::vector<std::string> names;
  if (yylex() == INOUT) names = name_list();
  close_source();
  return names;
}

std::vector<std::string> basic_variable_names(const std::string& source) {
  if (!open_source(source)) return {};
  std::vector<std::string> names;
  int token = yylex();
  if (token == CONST) {
    while (token != SEMICOLON && token != 0) token = yylex();
    token = yylex();
  }
  if (token == VAR) names = name_list();
  close_source();
  return names;
}
