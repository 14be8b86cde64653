// The scanner: yylex turns the source into tokens, one per call.
#pragma once

#include <cstdio>
#include <string>

extern FILE* yyin;          // the source; null means standard input
extern int yylineno;        // line of the last token read, from 1
extern std::string yylval;  // text of the last ID or NUM, empty for others

// Next token code, 0 at end of input. Lexical errors, comments and white
// space are handled inside. Ends the process with status 2 when the input
// cannot be read or the buffer cannot be allocated.
int yylex();

// Forgets the input and all scanner state, as at process start. Only test
// and fuzz harnesses that scan several sources in one process need it.
void scanner_reset();
