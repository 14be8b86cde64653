// The tokens: one table holds every fact about each of them. The scanner's
// rules, the parse tables, the syntax-error messages and the operator
// instructions all read it.
#pragma once

#include <optional>
#include <span>

#include "assembly/instruction_set.h"

// Codes returned by yylex, the same in all three programs.
enum token_code {
  END_OF_INPUT = 0,
  INOUT = 258,
  VAR,
  CONST,
  PROC,
  OPEN,
  CLOSE,
  SEMICOLON,
  DOT,
  COMMA,
  BEGN,
  END,
  IF,
  THEN,
  ELSE,
  WHILE,
  DO,
  ASSIGN,
  NUM,
  ID,
  ADD,
  SUB,
  MUL,
  DIV,
  EQ,
  NEQ,
  GE,
  GT,
  LE,
  LT,
  OR,
  AND,
  NOT,
  MOD,
};

constexpr int FIRST_TOKEN = INOUT;
constexpr int LAST_TOKEN = MOD;

struct token_info {
  token_code code;
  const char* name;                   // as grammars and syntax-error messages spell it
  bool carries_text;                  // its source text reaches the parser in yylval
  std::optional<opcode> instruction;  // the instruction an operator becomes; none for the others
};

// In code order, one entry per code from FIRST_TOKEN to LAST_TOKEN.
inline constexpr token_info token_table[] = {
    {INOUT, "INOUT", false, {}},
    {VAR, "VAR", false, {}},
    {CONST, "CONST", false, {}},
    {PROC, "PROC", false, {}},
    {OPEN, "OPEN", false, {}},
    {CLOSE, "CLOSE", false, {}},
    {SEMICOLON, "SEMICOLON", false, {}},
    {DOT, "DOT", false, {}},
    {COMMA, "COMMA", false, {}},
    {BEGN, "BEGN", false, {}},
    {END, "END", false, {}},
    {IF, "IF", false, {}},
    {THEN, "THEN", false, {}},
    {ELSE, "ELSE", false, {}},
    {WHILE, "WHILE", false, {}},
    {DO, "DO", false, {}},
    {ASSIGN, "ASSIGN", false, {}},
    {NUM, "NUM", true, {}},
    {ID, "ID", true, {}},
    {ADD, "ADD", false, opcode::add},
    {SUB, "SUB", false, opcode::sub},
    {MUL, "MUL", false, opcode::mult},
    {DIV, "DIV", false, opcode::div},
    {EQ, "EQ", false, opcode::eq},
    {NEQ, "NEQ", false, opcode::neq},
    {GE, "GE", false, opcode::ge},
    {GT, "GT", false, opcode::gt},
    {LE, "LE", false, opcode::le},
    {LT, "LT", false, opcode::lt},
    {OR, "OR", false, opcode::or_},
    {AND, "AND", false, opcode::and_},
    {NOT, "NOT", false, opcode::not_},
    {MOD, "MOD", false, {}},  // declared, but no scanner rule produces it
};

constexpr bool table_in_code_order() {
  int expected = FIRST_TOKEN;
  for (const token_info& t : token_table)
    if (t.code != expected++) return false;
  return expected == LAST_TOKEN + 1;
}
static_assert(table_in_code_order());

// The entry of a code from FIRST_TOKEN to LAST_TOKEN.
constexpr const token_info& token(int code) { return token_table[code - FIRST_TOKEN]; }

// The terminals of the parse tables: three of their own, then the tokens in
// code order. "error" is never read: there is no error recovery.
constexpr int end_terminal = 0;        // "$end": end of input
constexpr int error_terminal = 1;      // "error"
constexpr int undefined_terminal = 2;  // "$undefined": a code no token has
constexpr int first_token_terminal = 3;
inline constexpr const char* reserved_terminal_names[] = {"$end", "error", "$undefined"};

constexpr int terminal_of(int code) {
  if (code <= END_OF_INPUT) return end_terminal;
  if (code < FIRST_TOKEN || code > LAST_TOKEN) return undefined_terminal;
  return code - FIRST_TOKEN + first_token_terminal;
}

// Name of a token code as syntax-error messages print it ("ADD",
// "SEMICOLON"); "$end" for end of input, "$undefined" for any other code.
constexpr const char* token_name(int code) {
  int terminal = terminal_of(code);
  if (terminal < first_token_terminal) return reserved_terminal_names[terminal];
  return token(code).name;
}
