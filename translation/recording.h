// What the translation tells the recording build of the compilers (see
// frontend/recording.h): the origin of each line of code, which the emits
// take (assembly/recording.h), the blocks, every declaration and every use of a name, and the operands of
// each operator. Called under recording_build (assembly/recording_build.h)
// only; the library describe/ defines them (describe/recorder.cpp).
//
// A hook names the token or construct by its semantic value, whose place
// the recording build carries (semantic_value::range).
#pragma once

#include <cstdint>

#include "assembly/code.h"
#include "assembly/recording.h"
#include "frontend/recording.h"
#include "translation/actions.h"
#include "translation/name_entry.h"

// How a use of a name reads it.
enum class name_use_role : std::uint8_t { load, store, call };

// A line of code that comes from `token`, and `entry` with the number of
// the declaration last recorded: they read the recording build's members
// (semantic_value::range, name_entry::declaration), and as shipped give an
// empty origin and the entry as it is.
#ifdef KELC_DESCRIBE
inline line_origin origin(const value& token) { return {token.range.begin, token.range.end}; }
name_entry recorded(name_entry entry);
#else
inline line_origin origin(const value&) { return {}; }
inline name_entry recorded(name_entry entry) { return entry; }
#endif

// A declaration of `name` is about to be made at the current level; the
// entry made for it next carries its number (recorded).
void record_declaration(std::int32_t kind, const value& name);
// A use of `name`, resolved to `entry` (null: not declared).
void record_use(name_use_role role, const value& name, const name_entry* entry);
// An operator, the instruction it becomes, and its operands (NOT has no
// left one).
void record_operation(opcode instruction, const value& op, const value* left, const value& right);

// Blocks: the header's declarations follow, the main block's, a
// procedure's (its keyword `proc` and its name), a procedure ends (the
// range of all of it).
void record_header_begins();
void record_main_begins();
void record_procedure_begins(const value& keyword, const value& name);
void record_procedure_ends(source_range whole);
// The program is written: its procedures' code [procedures, main_block),
// the main block's [main_block, end), the main block's source `whole`.
// False when its text is not wanted (a host that loads the program from
// the code records reads no text): the action then writes none.
bool record_program(code_position procedures, code_position main_block, code_position end, source_range whole);
