// Source lines as kelrun shows them, beside a gutter with the line number:
//
//      11 |       result := x + a + b + c;
//         |                       ^
#pragma once

#include <cstdint>
#include <string>

#include "describe/description.h"
#include "describe/source_lines.h"

// "   11 | text\n": the number right-aligned in five columns (or more).
std::string gutter_line(const source_lines& lines, std::uint32_t line);

// The token's line and a caret under its first byte, with a '~' under
// each further byte on that line. Blanks stand under the bytes before it,
// tabs under tabs, so that the caret lines up however tabs are shown.
std::string source_excerpt(const source_lines& lines, const source_span& token);
