#include "assembly/instructions.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembly/itoa.h"
#include "assembly/output.h"

namespace {

// A record is an opcode byte, then its operands: numbers as 7-bit groups
// (low first, the top bit set on every byte but the last; signed ones
// zig-zag folded so that small negatives stay short), label numbers as
// four bytes so that a slot can be filled in place.
enum opcode : std::uint8_t {
  op_load,
  op_store,
  op_lit,
  op_call,
  op_return,
  op_name_label,
  op_label,
  op_jfalse,
  op_jmp,
  op_operation,  // op_operation + n: operation n
};

constexpr std::size_t most_number_bytes = 10;

std::uint64_t fold(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unfold(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::uint8_t* put(std::uint8_t* at, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) *at++ = static_cast<std::uint8_t>(value | 0x80);
  *at++ = static_cast<std::uint8_t>(value);
  return at;
}

std::uint64_t get(const std::uint8_t*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t byte = *at++;
    value |= std::uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return value;
  }
}

// Appends an opcode and its numbers; as a pack rather than a list, each
// number's append is written out, with no loop.
template <typename... number>
void emit(opcode op, number... numbers) {
  std::uint8_t* start = code_reserve(1 + sizeof...(numbers) * most_number_bytes);
  std::uint8_t* at = start;
  *at++ = op;
  ((at = put(at, std::uint64_t{numbers})), ...);
  code_commit(static_cast<std::size_t>(at - start));
}

// LOAD and STO: nearly always two numbers of one byte each.
void emit_variable(opcode op, std::uint64_t level, std::uint64_t offset) {
  if ((level | offset) >= 0x80) return emit(op, level, offset);
  std::uint8_t* at = code_reserve(3);
  at[0] = op;
  at[1] = static_cast<std::uint8_t>(level);
  at[2] = static_cast<std::uint8_t>(offset);
  code_commit(3);
}

void put_label(std::uint8_t* at, label_use use, std::int32_t number) {
  *at = static_cast<std::uint8_t>(op_label + static_cast<int>(use));
  std::memcpy(at + 1, &number, sizeof number);
}

// The lines of the operations numbered so far, "\tMNEMONIC\n", each in a
// fixed room so that writing one is a single copy.
struct operation_line {
  char text[16];
  std::uint8_t size;
};

std::vector<operation_line>& operation_lines() {
  static std::vector<operation_line> lines;
  return lines;
}

}  // namespace

void emit_lit(text_ref digits) { emit(op_lit, digits); }

void emit_load(std::int64_t level_difference, std::int32_t offset) {
  emit_variable(op_load, fold(level_difference), fold(offset));
}

void emit_store(std::int64_t level_difference, std::int32_t offset) {
  emit_variable(op_store, fold(level_difference), fold(offset));
}

void emit_call(text_ref name, std::int64_t level_difference, std::int32_t count) {
  emit(op_call, name, fold(level_difference), fold(count));
}

void insert_name_label(code_position at, text_ref name) {
  std::uint8_t record[1 + most_number_bytes];
  record[0] = op_name_label;
  std::size_t size = static_cast<std::size_t>(put(record + 1, name) - record);
  std::memcpy(code_open_gap(at, size), record, size);
}

std::uint8_t operation_number(std::string_view mnemonic) {
  std::vector<operation_line>& lines = operation_lines();
  operation_line line{{'\t'}, static_cast<std::uint8_t>(mnemonic.size() + 2)};
  // Mnemonics are the machine's few short words, never user input.
  if (line.size > sizeof line.text || lines.size() + op_operation > 255) std::abort();
  std::memcpy(line.text + 1, mnemonic.data(), mnemonic.size());
  line.text[line.size - 1] = '\n';
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (std::string_view(lines[i].text, lines[i].size) == std::string_view(line.text, line.size))
      return static_cast<std::uint8_t>(i);
  lines.push_back(line);
  return static_cast<std::uint8_t>(lines.size() - 1);
}

void emit_operation(std::uint8_t operation) {
  *code_reserve(1) = static_cast<std::uint8_t>(op_operation + operation);
  code_commit(1);
}

void emit_return() { emit(op_return); }

void emit_label_slot(label_use use) { emit_label_use(use, 0); }

void fill_label(code_position slot, std::int32_t number) { std::memcpy(code_at(slot) + 1, &number, sizeof number); }

void emit_label_use(label_use use, std::int32_t number) {
  put_label(code_reserve(label_slot_size), use, number);
  code_commit(label_slot_size);
}

namespace {

// The writer formats many records into the output buffer before it hands
// the bytes over; a record without a name or digits takes at most
// line_room bytes, and names and digits up to text_room are copied in
// place too.
constexpr std::size_t batch_room = 4096;
constexpr std::size_t line_room = 64;
constexpr std::size_t text_room = 256;

template <std::size_t size>
char* put(char* out, const char (&text)[size]) {
  std::memcpy(out, text, size - 1);
  return out + size - 1;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Decimal digits; nothing for a negative value.
char* put_number(char* out, std::int64_t value) {
  if (value < 0) return out;
  if (value <= UINT32_MAX) return put_decimal(out, static_cast<std::uint32_t>(value));
  return out + format_decimal(static_cast<std::uint64_t>(value), out);
}

// " d o\n" after LOAD, STO and CALL's name: two folded numbers.
char* put_operands(char* out, const std::uint8_t*& at) {
  // Most are two digits from 0 to 9, folded to the even bytes below 20.
  std::uint8_t level = at[0], offset = at[1];
  if (level < 20 && offset < 20 && ((level | offset) & 1) == 0) {
    const char digits[4] = {static_cast<char>('0' + level / 2), ' ', static_cast<char>('0' + offset / 2), '\n'};
    std::memcpy(out, digits, sizeof digits);
    at += 2;
    return out + sizeof digits;
  }
  out = put_number(out, unfold(get(at)));
  *out++ = ' ';
  out = put_number(out, unfold(get(at)));
  *out++ = '\n';
  return out;
}

char* put_label_use(char* out, opcode op, const std::uint8_t*& at) {
  std::int32_t number;
  std::memcpy(&number, at, sizeof number);
  at += sizeof number;
  if (op == op_label) return put(put_number(put(out, "a"), number), ":\n");
  out = op == op_jfalse ? put(out, "\tJFALSE a") : put(out, "\tJMP a");
  return put(put_number(out, number), "\n");
}

// A record with a name or digits longer than text_room, written piece by
// piece through the output stream.
void write_long(const std::uint8_t*& at, text_source texts) {
  opcode op = static_cast<opcode>(*at++);
  std::string_view text = texts(static_cast<text_ref>(get(at)));
  if (op == op_lit) output_write("\tLIT ");
  if (op == op_call) output_write("\tCALL ");
  output_write(text);
  if (op == op_lit) output_write("\n");
  if (op == op_name_label) output_write(":\n");
  if (op != op_call) return;
  char operands[line_room];
  char* stop = put_operands(put(operands, " "), at);
  output_write({operands, static_cast<std::size_t>(stop - operands)});
}

bool has_text(std::uint8_t op) { return op == op_lit || op == op_call || op == op_name_label; }

// Formats records from `at` into `out` until the room is used up, the
// records end, or a record has a long text; returns where the text ends.
char* put_records(char* out, char* limit, const std::uint8_t*& at, const std::uint8_t* end, text_source texts) {
  const std::vector<operation_line>& operations = operation_lines();
  while (at < end && out < limit) {
    const std::uint8_t* record = at;
    opcode op = static_cast<opcode>(*at++);
    switch (op) {
      case op_load: out = put_operands(put(out, "\tLOAD "), at); break;
      case op_store: out = put_operands(put(out, "\tSTO "), at); break;
      case op_return: out = put(out, "\tRET\n"); break;
      case op_label:
      case op_jfalse:
      case op_jmp: out = put_label_use(out, op, at); break;
      case op_lit:
      case op_call:
      case op_name_label: {
        std::string_view text = texts(static_cast<text_ref>(get(at)));
        if (text.size() > text_room) {
          at = record;
          return out;
        }
        if (op == op_lit) out = put(put(put(out, "\tLIT "), text), "\n");
        if (op == op_call) out = put_operands(put(put(put(out, "\tCALL "), text), " "), at);
        if (op == op_name_label) out = put(put(out, text), ":\n");
        break;
      }
      default: {
        const operation_line& line = operations[op - op_operation];
        std::memcpy(out, line.text, sizeof line.text);
        out += line.size;
      }
    }
  }
  return out;
}

}  // namespace

void write_instructions(code_position from, code_position to, text_source texts) {
  const std::uint8_t* at = code_at(from);
  const std::uint8_t* end = code_at(to);
  while (at < end) {
    char* start = output_reserve(batch_room);
    char* out = put_records(start, start + batch_room - line_room - text_room, at, end, texts);
    output_commit(static_cast<std::size_t>(out - start));
    if (at < end && has_text(*at)) {
      const std::uint8_t* peek = at + 1;
      if (texts(static_cast<text_ref>(get(peek))).size() > text_room) write_long(at, texts);
    }
  }
}
