// Standard output, written in large blocks. A failed write is remembered
// and reported by the caller at the end of the run.
#pragma once

#include <string_view>

void output_write(std::string_view bytes);

// Writes out what is buffered. False if any write has failed.
bool output_flush();

// errno of the first failed write, 0 if none has failed.
int output_error();
