// Standard output, written in large blocks. A failed write is remembered
// and reported by the caller at the end of the run.
#pragma once

#include <string>
#include <string_view>

void output_write(std::string_view bytes);

// Room for up to `size` bytes (at most 4096) in the buffer, to be written
// in place and committed with output_commit(the number actually written).
char* output_reserve(size_t size);
void output_commit(size_t written);

// Writes out what is buffered. False if any write has failed.
bool output_flush();

// errno of the first failed write, 0 if none has failed.
int output_error();

// Sends further output to `fd` instead of standard output; for harnesses.
void output_to_descriptor(int fd);

#ifdef KELC_DESCRIBE
// The recording build (describe/) appends further output to `text`
// instead, until reset_output.
void output_to_text(std::string* text);
// Where output_to_text sent the output; null for a descriptor.
std::string* output_text();
#endif

// Drops buffered output and any error, and writes to standard output again.
void reset_output();
