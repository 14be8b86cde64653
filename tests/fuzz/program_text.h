// The shape of a written program: the frame around label lines and
// instruction lines.
#pragma once

#include <string_view>

// The first fault in a non-empty program text; nullptr when it is well
// formed.
const char* bad_program_text(std::string_view text);
