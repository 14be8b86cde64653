#include "frontend/scanner.h"

#include <algorithm>
#include <string>

#include "frontend/scanner_code.h"
#include "frontend/scanner_input.h"

FILE* yyin = nullptr;
int yylineno = 1;
std::string_view yylval;

namespace {

bool started = false;

// A long token's text, copied out of the input piece by piece.
std::string long_text;

void start_scanner() {
  if (yyin == nullptr) yyin = stdin;
  open_input(yyin);
  started = true;
}

}  // namespace

scan_position scan;

// Out of line, so that scan_token keeps no value across the call.
bool refill_scan() {
  std::size_t moved = 0;
  bool more = refill_input(moved);
  scan.at -= moved;
  // A note left from an earlier match is never read again.
  scan.best -= std::min(scan.best, moved);
  return more;
}

// Gives back the mapped pages of each piece once it is copied, so that a
// name of many megabytes is not held twice by the input.
void take_long_text(const char* text, std::size_t length) {
  long_text.clear();
  long_text.reserve(length);
  for (std::size_t done = 0; done < length; done += long_match) {
    std::size_t piece = std::min(long_match, length - done);
    long_text.append(text + done, piece);
    std::size_t from = static_cast<std::size_t>(text - input.data) + done;
    release_input(from, from + piece);
  }
  yylval = long_text;
}

int yylex() {
  if (!started) start_scanner();
  return scan_token();
}

void scanner_reset() {
  close_input();
  started = false;
  yyin = nullptr;
  yylineno = 1;
  yylval = {};
  long_text = std::string();
  scan = scan_position{};
}
