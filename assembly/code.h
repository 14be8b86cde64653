// The program's code: instruction records (assembly/instructions.h) written
// once, in output order, into one growing block of bytes. Text is made
// from them only when the program is written out.
//
// A construct's code is what its parts appended, one after another, and
// the lines of its own; so a construct is known by the position where its
// code begins. Lines that belong before or between its parts (the label in
// front of a loop's condition, the jump behind a condition) are reserved
// as slots while its parts are read and filled in when it is complete.
#pragma once

#include <cstddef>
#include <cstdint>

using code_position = std::uint64_t;  // a byte offset in the block

// The block: grown by doubling (assembly/code.cpp).
struct code_block {
  std::uint8_t* bytes = nullptr;
  std::size_t used = 0;
  std::size_t capacity = 0;
};
extern code_block program_code;

// Makes room for `size` more bytes. Seldom called, and kept out of line so
// that the appends that call it stay a few instructions.
[[gnu::cold, gnu::noinline]] void grow_code(std::size_t size);

// Where the next record goes.
inline code_position code_end() { return program_code.used; }

// Room for up to `size` bytes at the end, to be written and then committed
// with code_commit(the number actually written).
inline std::uint8_t* code_reserve(std::size_t size) {
  if (program_code.capacity - program_code.used < size) grow_code(size);
  return program_code.bytes + program_code.used;
}
inline void code_commit(std::size_t written) { program_code.used += written; }

// The bytes at `at`, for reading or filling in a slot.
inline std::uint8_t* code_at(code_position at) { return program_code.bytes + at; }

// Moves the records from `at` on by `size` bytes towards the end and
// returns the gap, to be filled with a record of exactly that size.
std::uint8_t* code_open_gap(code_position at, std::size_t size);

// Drops the records from `at` on: a construct left without code.
void code_truncate(code_position at);

// No code, as at start; for harnesses that compile several sources.
void code_reset();
