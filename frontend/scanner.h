// The scanner: yylex turns the source into tokens, one per call.
#pragma once

#include <cstdio>
#include <string_view>

extern FILE* yyin;    // the source; null means standard input
extern int yylineno;  // line of the last token read, from 1
// Text of the last ID or NUM, empty for others; valid until the next yylex.
extern std::string_view yylval;

// Next token code, 0 at end of input. Lexical errors, comments and white
// space are handled inside. Ends the process with status 2 when the input
// cannot be read or the buffer cannot be allocated.
int yylex();

// The recording build (describe/) scans `text` instead of yyin, in place:
// the text must stay as it is until the scan is done, and nothing is read,
// so none of the fatal conditions above can arise. Offsets into the input
// (input.token_start) are then offsets into `text`.
void scan_text(std::string_view text);

// Forgets the input and all scanner state, as at process start. Only test
// and fuzz harnesses that scan several sources in one process need it.
void scanner_reset();
