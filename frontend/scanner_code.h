// The scanner's automaton as code: kelc-tables writes scan_token from the
// rule list at build time (tables/scanner_code_writer.cpp), one block of
// code per state. This is what that code and scanner.cpp share.
#pragma once

#include <cstddef>
#include <string_view>

#include "frontend/diagnostics.h"
#include "frontend/scanner.h"
#include "frontend/scanner_input.h"

// Runs the automaton from input.token_start for the longest match: skips
// comments and white space, and returns the next token's code (0 at the
// end of input) with its text in yylval and its line in yylineno. A match
// that cannot grow is taken without waiting for another byte. What needs a
// call it asks of its caller instead, by returning one of the requests
// below with the scan's place in `scan`; called again, it goes on from
// there, so that no byte is looked at twice.
int scan_token();

enum scan_request {
  scan_start = -5,      // open the input, then scan
  scan_refill = -1,     // more input: refill_scan, then go on
  scan_long_run = -2,   // call scan.long_run, then go on
  scan_stray = -3,      // report scan.stray, then scan on
  scan_long_text = -4,  // copy scan.long_text, then hand on scan.long_token
};

// How scan_token starts when called.
enum class scan_entry : unsigned char {
  start,   // before the input is opened
  next,    // on the next match, from input.token_start
  resume,  // in scan.state, at scan.at
  ended,   // in scan.state, at the end of input
};

// Where scan_token stands between calls, in offsets from input.data.
struct scan_position {
  std::size_t at = 0;    // the next byte
  std::size_t best = 0;  // where the longest match so far ends
  unsigned line = 0;
  unsigned best_line = 0;  // the line there
  int best_rule = -1;      // its rule, -1 if none
  int state = 0;
  scan_entry entry = scan_entry::start;
  void (*long_run)() = nullptr;  // skips the rest of a long run
  char stray = 0;
  std::string_view long_text;
  int long_token = 0;
};

extern scan_position scan;

// A token's text at least this long is copied out of the input, in pieces
// of this size.
constexpr std::size_t long_match = std::size_t{1} << 20;

// Ends the run as for a failed read when the source was cut short under
// the scanner. Bytes past a cut are skipped at most; nothing is made of
// them.
inline void check_input() {
  if (input.cut_short) report_read_failed();
}
