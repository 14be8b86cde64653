// The scanner's view of its source: a window over a mapped regular file,
// or a buffer refilled by reads from pipes, terminals and anything that
// cannot be mapped.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

struct scanner_input {
  // Bytes [token_start, length) of data are unscanned or belong to the
  // match in progress; everything before token_start is done with.
  const char* data = nullptr;
  std::size_t length = 0;
  std::size_t token_start = 0;
  // A mapped file was cut short while it was read: the bytes past its new
  // end read as zeros, and the scan must not go on.
  bool cut_short = false;
};

extern scanner_input input;

// Starts on `source`'s file descriptor. Ends the process with status 2 when
// the buffer cannot be allocated.
void open_input(FILE* source);

// Starts on `text`, all of it available at once and never moved.
void open_text_input(std::string_view text);

// Makes more bytes available behind `length`, and returns false at end of
// input. May move the match in progress to the front of data first: `moved`
// says by how many bytes. Waits for input that is not there yet; ends the
// process with status 2 when a read fails or the buffer cannot grow.
bool refill_input(std::size_t& moved);

// Tells the input that bytes [from, to) of data are done with, so that the
// pages of a mapped file among them can be given back.
void release_input(std::size_t from, std::size_t to);

// Gives back the buffer or the mapping.
void close_input();
