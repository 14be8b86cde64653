// What the code tells the recording build of the compilers (see
// frontend/recording.h): where each line of code comes from, as it is
// appended or put in; a label slot filled in; the records dropped from a
// position on; and every change of the bytes, for a listener. Called under
// recording_build (assembly/recording_build.h) only; the library describe/
// defines them (describe/recorder.cpp, describe/compile_listener.cpp).
//
// Each emit (assembly/instructions.h) takes the origin of its line and
// reports it itself, so no line of code can go unrecorded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assembly/code.h"
#include "assembly/recording_build.h"

#ifdef KELC_DESCRIBE
// The source bytes [begin, end) of the token a line of code comes from.
struct line_origin {
  std::uint64_t begin;
  std::uint64_t end;
};
#else
// Nothing: passing it costs the compilers nothing.
struct line_origin {};
#endif

// A record from `from` is about to go in at `at` (code_end() for an append).
void record_code_line(code_position at, line_origin from);
// The label slot at `slot` is given its label now.
void record_label_filled(code_position slot);
// The records from `at` on are about to be dropped.
void record_code_dropped(code_position at);
// `removed` bytes from `at` on are about to give way to `inserted` ones.
void record_code_change(code_position at, std::size_t removed, std::size_t inserted);
