// A description written out compactly, one fact a line, so that a test
// compares it with the layout expected as one text:
//
//   header: x@1:8#1
//   block 0 aGamma level 1, 2:1-8:7, label line 9: var y@2:5#1; proc p@3:6>1
//   block 1 p in 0 named p@3:6 level 2, 3:1-7:9, label line 6: var x@4:7#1
//   store x@6:5 in 1 -> x@4:7
//   load z@7:8 in 1 -> none ! 0
//   - 8:7 left 8:5-8:6 right 8:9-8:14
//   refused variable y@3:8
//   diagnostic 0 @7:8: ERROR (line 7): z is not declared
//
// Places are LINE:COLUMN (spans LINE:COLUMN-LINE:COLUMN); #n is a
// variable's offset, =v a constant's value, >b a procedure's block. A use
// names the block it is in, the declaration it resolved to by its place,
// and the diagnostic it drew by its number.
#pragma once

#include <string>
#include <string_view>

#include "describe/describe.h"

std::string layout(const described_program& described, std::string_view source);
