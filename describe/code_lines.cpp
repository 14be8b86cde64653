/*
 * Replays a finished compile's code records as calls on a code_line_reader. read_code_lines walks
 * program_frame in order and sends the frame's fixed parts out as text lines. For the procedures
 * and the main block it passes a range of records to read_records, which turns each into one call.
 */
#include "describe/code_lines.h"

#include <iterator>
#include <string>

#include "assembly/frame.h"
#include "assembly/instructions.h"
#include "describe/recorder.h"
#include "frontend/symbols.h"

namespace {

void read_records(code_position from, code_position to, code_line_reader& reader) {
  code_record r;
  for (code_position at = from; at < to;) {
    at = read_record(at, symbol_text, r);
    switch (r.kind) {
      case code_record::line_kind::label: reader.label(r.label); continue;
      case code_record::line_kind::name_label: reader.line(std::string(r.text) + ":"); continue;
      case code_record::line_kind::instruction: break;
    }
    switch (r.op) {
      case opcode::lit: reader.literal(r.text); break;
      case opcode::load:
      case opcode::sto: reader.load_store(r.op, r.numbers[0], r.numbers[1]); break;
      case opcode::jmp:
      case opcode::jfalse: reader.jump(r.op, r.label); break;
      case opcode::call: reader.call(r.text, r.numbers[0], r.numbers[1]); break;
      default: reader.plain(r.op);
    }
  }
}

}  // namespace

// The frame's own lines as write_program writes them (frame_line,
// assembly/frame.h), without their line feeds.
bool read_code_lines(code_line_reader& reader) {
  written_program p;
  // Returns before expect, so a reader that notes its first call, as code_loader does, can tell
  // that no program came.
  if (!program_written(p)) return false;
  // An upper bound: 40 bytes of records and 5 frame parts announce 45 lines, though the records
  // may hold only 10.
  reader.expect(p.end - p.procedures + std::size(program_frame));
  for (frame_part part : program_frame) {
    switch (part) {
      case frame_part::procedures: read_records(p.procedures, p.main_block, reader); break;
      case frame_part::main_block: read_records(p.main_block, p.end, reader); break;
      default: {
        std::string text = frame_line(part, p.variables);
        text.pop_back();
        reader.line(text);
      }
    }
  }
  return true;
}
