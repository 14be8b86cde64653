// kelrun --listing: the program text with each source line shown above the
// code it became, as a disassembler interleaves source with code:
//
//       6 |   while b <> 0 do
//   a1:
//   	LOAD 1 2
//   	LIT 0
//   	NEQ
//   	JFALSE a2
//       8 |     r := a - (a / b) * b;
//   	LOAD 1 1
//
// A source line is shown again wherever code from it follows code from
// another line or from the frame (a loop's jump back shows the loop's
// line). Lines that became no code (declarations, comments) are not shown.
#pragma once

#include <string>
#include <string_view>

#include "describe/description.h"
#include "describe/source_lines.h"

std::string listing(std::string_view text, const program_description& description, const source_lines& lines);
