// What the code tells the recording build of the compilers (see
// frontend/recording.h) besides appends at its end, which a listener finds
// from code_end(): a gap opened for a record put in earlier, a label slot
// filled in, the records dropped from a position on. Empty inline
// functions in the compilers as shipped; the library describe/ defines it.
#pragma once

#include <cstddef>

#include "assembly/code.h"

#ifdef KELC_DESCRIBE

// `removed` bytes from `at` on are about to give way to `inserted` ones.
void record_code_change(code_position at, std::size_t removed, std::size_t inserted);

#else

inline void record_code_change(code_position, std::size_t, std::size_t) {}

#endif
