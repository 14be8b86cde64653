// Rendering compact instruction records (bench/floor_records.h) to text:
// the part of a compiler's run that turns its code into output bytes.
#pragma once

#include <cstddef>

#include "bench/floor_records.h"

// Where the text goes, a full buffer at a time.
struct text_sink {
  void (*take)(const char* bytes, std::size_t size, void* context);
  void* context;
};

// Renders every record into one reused buffer of 64 KiB (more only if a
// single line needs it) and hands the buffer to `sink` whenever the next
// line might not fit, and at the end. Fails naming `path` on a record that
// runs past the file's end or names no template.
void render(const floor_records& records, text_sink sink, const char* path);
