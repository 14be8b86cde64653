// Token codes returned by yylex, shared by all three programs.
#pragma once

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
  MOD,  // declared, but no scanner rule produces it
};

constexpr int FIRST_TOKEN = INOUT;
constexpr int LAST_TOKEN = MOD;

// Name of a token as syntax-error messages print it ("ADD", "SEMICOLON").
const char* token_name(int code);
