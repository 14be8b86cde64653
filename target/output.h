// Standard output, written in large blocks. A failed write is remembered
// and reported by the caller at the end of the run.
#pragma once

#include <string_view>

void output_write(std::string_view bytes);

// Writes out what is buffered. False if any write has failed.
bool output_flush();

// errno of the first failed write, 0 if none has failed.
int output_error();

// Sends further output to `fd` instead of standard output; for harnesses.
void output_to_descriptor(int fd);

// Drops buffered output and any error, and writes to standard output again.
void reset_output();
