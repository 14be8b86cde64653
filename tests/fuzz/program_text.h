// The shape of a written program: the frame around label lines and
// instruction lines.
#pragma once

#include <string_view>

// What sets the programs' texts apart.
struct text_rules {
  bool negative_levels = false;  // kelc-proc: a level difference may be below 0, written as nothing
  bool one_level = false;        // kelc-basic: every level difference is 0; no procedures
};

// The first fault in a non-empty program text; nullptr when it is well
// formed.
const char* bad_program_text(std::string_view text, const text_rules& rules);
