// Code texts built from the codes of their parts.
//
// A construct's code is made of its parts' codes and a few lines of its own.
// Copying the parts into every enclosing construct would cost time and
// memory in proportion to the nesting depth, so a code is a handle instead:
// a run of bytes in one append-only arena, a fixed instruction line, or a
// node that lists parts. Handles are never changed once made, so copying a
// handle copies the text. Parts produced one after another lie side by side
// in the arena and join into a single run; the bytes are written out once.
#pragma once

#include <cstdint>
#include <string_view>

using code = std::uint64_t;

constexpr code no_code = 0;  // the empty text

// New bytes at the end of the arena.
code code_bytes(std::string_view bytes);

// Room for up to `size` new bytes at the end of the arena, to be formatted
// in place and committed with code_commit(the number actually written).
char* code_reserve(std::size_t size);
code code_commit(std::size_t written);

// A line that recurs (an operation, "\tRET\n"): kept once however often
// it is used.
code code_fixed(std::string_view line);

// The text of `first` followed by that of `second`.
code code_join(code first, code second);

// Control statements, with their jumps and label lines written from the
// label numbers when the program is written out:
//   while:   Lk: cond JFALSE Lk+1 body JMP Lk Lk+1:
//   if:      cond JFALSE Lk then Lk:
//   if-else: cond JFALSE Lk then JMP Lk+1 Lk: else Lk+1:
code code_while(std::int32_t k, code condition, code body);
code code_if(std::int32_t k, code condition, code then_part);
code code_if_else(std::int32_t k, code condition, code then_part, code else_part);

// Sends the text to the output stream.
void write_code(code text);

// Frees every code; earlier handles become invalid. For test harnesses.
void code_reset();
