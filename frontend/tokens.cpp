/*
 * Turns a token code into its spelling by indexing an array with the code's distance from
 * FIRST_TOKEN, so 260 reads entry 2, "CONST".
 */
#include "frontend/tokens.h"

namespace {

// In code order, INOUT first.
const char* const names[] = {
    "INOUT", "VAR",  "CONST", "PROC",  "OPEN",  "CLOSE", "SEMICOLON",
    "DOT",   "COMMA", "BEGN", "END",   "IF",    "THEN",  "ELSE",
    "WHILE", "DO",   "ASSIGN", "NUM",  "ID",    "ADD",   "SUB",
    "MUL",   "DIV",  "EQ",    "NEQ",   "GE",    "GT",    "LE",
    "LT",    "OR",   "AND",   "NOT",   "MOD",
};
static_assert(sizeof names / sizeof names[0] == LAST_TOKEN - FIRST_TOKEN + 1);

}  // namespace

const char* token_name(int code) {
  // END_OF_INPUT is 0, below FIRST_TOKEN, so it gives "$undefined" too.
  if (code < FIRST_TOKEN || code > LAST_TOKEN) return "$undefined";
  return names[code - FIRST_TOKEN];
}
