// The instruction lines of the stack machine (assembly/instruction_set.h),
// as records in the code (assembly/code.h): a byte for the line's kind and
// its operands, numbers in as few bytes as they need. Names and digits are
// kept by the caller and named by a number; the writer asks for their text.
// Every line is appended or put in with the origin of its line, which the
// recording build notes (assembly/recording.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assembly/code.h"
#include "assembly/instruction_set.h"
#include "assembly/recording.h"

using text_ref = std::uint32_t;                      // a name or digits the caller keeps
using text_source = std::string_view (*)(text_ref);  // their text, when written

// "\tLIT text\n".
void emit_lit(line_origin from, text_ref digits);

// "\tLOAD d o\n" and "\tSTO d o\n"; a negative number is written as the
// empty text.
void emit_load(line_origin from, std::int64_t level_difference, std::int32_t offset);
void emit_store(line_origin from, std::int64_t level_difference, std::int32_t offset);

// "\tCALL name d n\n".
void emit_call(line_origin from, text_ref name, std::int64_t level_difference, std::int32_t count);

// "name:\n", put in at `at` in front of the records there.
void insert_name_label(line_origin from, code_position at, text_ref name);

// "\tMNEMONIC\n" for an instruction without operands ("\tMULT\n").
void emit_plain(line_origin from, opcode op);

// "\tRET\n".
void emit_return(line_origin from);

// Generated labels and the jumps to them: "aN:\n", "\tJFALSE aN\n",
// "\tJMP aN\n". A slot is appended now and given its label number later
// with fill_label; all slots have the same size.
enum class label_use : std::uint8_t { label, jfalse, jmp };
constexpr std::size_t label_slot_size = 5;
void emit_label_slot(line_origin from, label_use use);
void fill_label(code_position slot, std::int32_t number);
void emit_label_use(line_origin from, label_use use, std::int32_t number);

// A record read back as the parts of the line it writes, for a reader
// that takes the program without its text (kelrun's machine, through
// describe/code_lines.h). A label line has no instruction.
struct code_record {
  enum class line_kind : std::uint8_t { instruction, name_label, label };
  line_kind kind = line_kind::instruction;
  opcode op = opcode::ret;
  // LOAD, STO: the level difference and the offset; CALL: the level
  // difference and the count. A negative one is written as nothing.
  std::int64_t numbers[2] = {0, 0};
  // A generated label's number ("aN:"), JMP's and JFALSE's ("a" and its
  // digits, nothing after "a" when it is negative).
  std::int32_t label = 0;
  std::string_view text;  // LIT's digits; CALL's and a name label's name
};

// Reads the record at `at`; returns where the next one begins.
code_position read_record(code_position at, text_source texts, code_record& record);

// Writes the text of the records [from, to) to the output stream.
void write_instructions(code_position from, code_position to, text_source texts);

// Where the record at `at` ends: the next one begins there. A reader that
// keeps the code's lines apart (the compiler view) walks the records by it.
code_position record_end(code_position at);
