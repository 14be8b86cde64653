// The recorder behind describe(): it defines the hooks of the recording
// build (frontend/recording.h, translation/recording.h) and gathers what
// they report into a program_description.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembly/code.h"
#include "describe/describe.h"
#include "describe/description.h"

// Starts a description of the compile of `source` that is about to run:
// diagnostics are appended to `diagnostics` and noted in `out` (with
// `keep` false, neither: they go to the compile's listener only). `basic`:
// kelc-basic's grammar, whose declarations all belong to the main block.
// `part` says what of the description is kept (describe/describe.h).
void start_recording(program_description& out, std::string& diagnostics, std::string_view source, bool basic, bool keep,
                     description_part part = description_part::whole);

// The compile writes no program text (its host reads the code records
// instead, describe/code_lines.h): writing it would be most of the cost of
// the compile's end, for a text nobody reads.
void leave_program_text_out();

// The next diagnostic is about no token (the count of syntax errors).
void record_no_token();

// Where the program's code lies as the compile wrote it: the procedures'
// records [procedures, main_block), the main block's [main_block, end),
// and the count of the main block's variables its call makes room for.
struct written_program {
  code_position procedures = 0, main_block = 0, end = 0;
  std::int32_t variables = 0;
};
// Whether the compile being recorded wrote its program, and where.
bool program_written(written_program& into);

// The compile is over: the lines of the program text are put in order and
// every place gets its line and column.
void finish_recording();

// Forgets the compile, finished or not; the hooks record nothing until the
// next start.
void stop_recording();
