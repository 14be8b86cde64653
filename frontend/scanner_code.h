// The scanner's automaton as code: kelc-tables writes scan_token from the
// rule list at build time (frontend/scanner_code_writer.cpp), one block of
// code per state. This is what that code and scanner.cpp share.
#pragma once

#include <cstddef>

#include "frontend/diagnostics.h"
#include "frontend/scanner.h"
#include "frontend/scanner_input.h"

// Runs the automaton from input.token_start for the longest match, reading
// more input on the way without looking at a byte twice: skips comments and
// white space, reports stray characters, and returns the next token's code
// (0 at the end of input) with its text in yylval and its line in yylineno.
// A match that cannot grow is taken without waiting for another byte.
int scan_token();

// Where scan_token stands while it asks for more input, in offsets from
// input.data and the state to go on in.
struct scan_position {
  std::size_t at = 0;    // the next byte
  std::size_t best = 0;  // where the longest match so far ends
  unsigned line = 0;
  unsigned best_line = 0;  // the line there
  int best_rule = -1;      // its rule, -1 if none
  int state = 0;
};

extern scan_position scan;

// Makes more input available behind input.length, and returns false at the
// end of input. The offsets in `scan` and input.token_start move with the
// bytes. Waits for input that is not there yet.
bool refill_scan();

// A token's text at least this long is copied in pieces of this size.
constexpr std::size_t long_match = std::size_t{1} << 20;

// Copies a long token's text out of the input into yylval piece by piece.
void take_long_text(const char* text, std::size_t length);

// Points yylval at a token's text.
inline void take_text(const char* text, std::size_t length) {
  if (length < long_match) {
    yylval = {text, length};
    return;
  }
  take_long_text(text, length);
}

// Ends the run as for a failed read when the source was cut short under
// the scanner. Bytes past a cut are skipped at most; nothing is made of
// them.
inline void check_input() {
  if (input.cut_short) report_read_failed();
}
