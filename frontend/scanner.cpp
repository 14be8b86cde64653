#include "frontend/scanner.h"

#include <algorithm>
#include <string>

#include "frontend/recording.h"
#include "frontend/scanner_code.h"
#include "frontend/scanner_input.h"

FILE* yyin = nullptr;
int yylineno = 1;
std::string_view yylval;
scan_position scan;

namespace {

// A long token's text, copied out of the input piece by piece.
std::string long_text;

// The text scan_text gave, when the scan reads memory instead of yyin (the
// recording build only).
std::string_view text_to_scan;
bool scanning_text = false;

void start_scanner() {
  if constexpr (recording_build)
    if (scanning_text) return open_text_input(text_to_scan);
  if (yyin == nullptr) yyin = stdin;
  open_input(yyin);
}

// Makes more input available behind input.length, and returns false at the
// end of input. The offsets in `scan` move with the bytes, as
// input.token_start does. Waits for input that is not there yet.
bool refill_scan() {
  std::size_t moved = 0;
  bool more = refill_input(moved);
  scan.at -= moved;
  // A note left from an earlier match is never read again.
  scan.best -= std::min(scan.best, moved);
  return more;
}

// Copies a long token's text out of the input piece by piece, giving back
// the mapped pages of each piece once it is copied, so that a name of many
// megabytes is not held twice by the input.
void take_long_text(std::string_view text) {
  long_text.clear();
  long_text.reserve(text.size());
  for (std::size_t done = 0; done < text.size(); done += long_match) {
    std::size_t piece = std::min(long_match, text.size() - done);
    long_text.append(text.data() + done, piece);
    std::size_t from = static_cast<std::size_t>(text.data() - input.data) + done;
    release_input(from, from + piece);
  }
  yylval = long_text;
}

// Does what scan_token asks for. Returns the token to hand on, or -1 to
// scan on. Out of line, so that yylex stays small.
[[gnu::noinline]] int serve(scan_request request) {
  switch (request) {
    case scan_start:
      start_scanner();
      scan.entry = scan_entry::next;
      break;
    case scan_refill: scan.entry = refill_scan() ? scan_entry::resume : scan_entry::ended; break;
    case scan_long_run:
      scan.long_run();
      scan.entry = scan_entry::resume;
      break;
    case scan_stray:
      check_input();
      if constexpr (recording_build) record_stray_byte();
      report_unexpected_character(scan.stray);
      break;
    case scan_long_text:
      take_long_text(scan.long_text);
      check_input();
      return scan.long_token;
  }
  return -1;
}

}  // namespace

int yylex() {
  for (;;) {
    int code = scan_token();
    if (code >= 0) return code;
    code = serve(static_cast<scan_request>(code));
    if (code >= 0) return code;
  }
}

void scan_text(std::string_view text) {
  text_to_scan = text;
  scanning_text = true;
}

void scanner_reset() {
  text_to_scan = {};
  scanning_text = false;
  close_input();
  yyin = nullptr;
  yylineno = 1;
  yylval = {};
  long_text = std::string();
  scan = scan_position{};
}
