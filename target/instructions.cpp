/*
 * Keeps stack machine instructions as compact binary records in the code buffer and later writes a
 * range of them out as text. The emit functions append records in which names and digits are
 * text_ref numbers, resolved by the caller's text_source at writing time. A jump or label whose
 * number is not known yet gets a slot of fixed size to be filled later. Records carry no length,
 * so write_record must read exactly the operands that the emit function put.
 */
#include "target/instructions.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "target/itoa.h"
#include "target/output.h"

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

// 64 bits in groups of seven: nine bytes hold 63 bits, and the tenth holds the last one.
constexpr std::size_t most_number_bytes = 10;

// Maps 0, -1, 1, -2 to 0, 1, 2, 3. The right shift yields all ones for a negative value, which
// flips the shifted bits.
std::uint64_t fold(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unfold(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::uint8_t* put(std::uint8_t* at, std::uint64_t value) {
  // 300 becomes the bytes 0xAC 0x02: its low seven bits with the top bit set, then the remaining
  // 2.
  for (; value >= 0x80; value >>= 7) *at++ = static_cast<std::uint8_t>(value | 0x80);
  *at++ = static_cast<std::uint8_t>(value);
  return at;
}

// Moves `at` past the number, so successive calls read successive operands.
std::uint64_t get(const std::uint8_t*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t byte = *at++;
    value |= std::uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return value;
  }
}

// Appends an opcode and up to three numbers.
void emit(opcode op, std::initializer_list<std::uint64_t> numbers) {
  // Reserves for the longest record, 31 bytes, and commits only what was used. A fourth number
  // could run past this room.
  std::uint8_t* start = code_reserve(1 + 3 * most_number_bytes);
  std::uint8_t* at = start;
  *at++ = op;
  for (std::uint64_t n : numbers) at = put(at, n);
  code_commit(static_cast<std::size_t>(at - start));
}

// `use` is added to op_label, so the label, JFALSE and JMP opcodes must stay adjacent and in the
// order of label_use. The number is copied bytewise because records are not aligned.
void put_label(std::uint8_t* at, label_use use, std::int32_t number) {
  *at = static_cast<std::uint8_t>(op_label + static_cast<int>(use));
  std::memcpy(at + 1, &number, sizeof number);
}

// The mnemonics numbered so far, each as its whole line "\tMNEMONIC\n".
std::vector<std::string>& operation_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void emit_lit(text_ref digits) { emit(op_lit, {digits}); }

void emit_load(std::int64_t level_difference, std::int32_t offset) {
  emit(op_load, {fold(level_difference), fold(offset)});
}

void emit_store(std::int64_t level_difference, std::int32_t offset) {
  emit(op_store, {fold(level_difference), fold(offset)});
}

void emit_call(text_ref name, std::int64_t level_difference, std::int32_t count) {
  emit(op_call, {name, fold(level_difference), fold(count)});
}

// The record is built aside first because its length decides the size of the gap. Every position
// held beyond `at` is out of date afterwards by that length.
void insert_name_label(code_position at, text_ref name) {
  std::uint8_t record[1 + most_number_bytes];
  record[0] = op_name_label;
  std::size_t size = static_cast<std::size_t>(put(record + 1, name) - record);
  std::memcpy(code_open_gap(at, size), record, size);
}

// Returns the same number for a repeated mnemonic. op_operation is 9 and shares a byte with the
// number, so only 0 to 246 can be encoded.
std::uint8_t operation_number(std::string_view mnemonic) {
  std::vector<std::string>& lines = operation_lines();
  std::string line = "\t";
  line += mnemonic;
  line += '\n';
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<std::uint8_t>(i);
  lines.push_back(line);
  return static_cast<std::uint8_t>(lines.size() - 1);
}

void emit_operation(std::uint8_t operation) {
  *code_reserve(1) = static_cast<std::uint8_t>(op_operation + operation);
  code_commit(1);
}

void emit_return() { emit(op_return, {}); }

// The 0 only holds the place until fill_label overwrites it.
void emit_label_slot(label_use use) { emit_label_use(use, 0); }

// `slot` is the position of the opcode byte; the four number bytes follow it, and the opcode stays
// as emitted.
void fill_label(code_position slot, std::int32_t number) { std::memcpy(code_at(slot) + 1, &number, sizeof number); }

void emit_label_use(label_use use, std::int32_t number) {
  put_label(code_reserve(label_slot_size), use, number);
  code_commit(label_slot_size);
}

namespace {

// Formats one line at a time into the output stream's buffer.
class line {
 public:
  // Used as a temporary, a line is committed by its destructor at the end of the full expression,
  // after the whole chain has written its parts.
  explicit line(std::size_t most) : start_(output_reserve(most)), at_(start_) {}
  ~line() { output_commit(static_cast<std::size_t>(at_ - start_)); }

  line& text(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
    return *this;
  }
  // The empty text for a negative value.
  line& number(std::int64_t value) {
    if (value >= 0) at_ += format_decimal(static_cast<std::uint64_t>(value), at_);
    return *this;
  }

 private:
  char* start_;
  char* at_;
};

constexpr std::size_t line_room = 64;  // the longest line without a name or digits

// A level difference of -1 with offset 3 gives "\tLOAD  3\n": the number is left out but both
// spaces remain.
void write_operands(std::string_view head, const std::uint8_t*& at) {
  std::int64_t level_difference = unfold(get(at));
  std::int64_t second = unfold(get(at));
  line(line_room).text(head).number(level_difference).text(" ").number(second).text("\n");
}

void write_label_use(opcode op, const std::uint8_t*& at) {
  std::int32_t number;
  std::memcpy(&number, at, sizeof number);
  at += sizeof number;
  static constexpr std::string_view heads[] = {"a", "\tJFALSE a", "\tJMP a"};
  line(line_room).text(heads[op - op_label]).number(number).text(op == op_label ? ":\n" : "\n");
}

void write_record(const std::uint8_t*& at, text_source texts) {
  opcode op = static_cast<opcode>(*at++);
  switch (op) {
    case op_load: return write_operands("\tLOAD ", at);
    case op_store: return write_operands("\tSTO ", at);
    case op_lit:
      output_write("\tLIT ");
      output_write(texts(static_cast<text_ref>(get(at))));
      return output_write("\n");
    case op_call:
      output_write("\tCALL ");
      output_write(texts(static_cast<text_ref>(get(at))));
      return write_operands(" ", at);
    case op_return: return output_write("\tRET\n");
    case op_name_label:
      output_write(texts(static_cast<text_ref>(get(at))));
      return output_write(":\n");
    case op_label:
    case op_jfalse:
    case op_jmp: return write_label_use(op, at);
    default: return output_write(operation_lines()[op - op_operation]);
  }
}

}  // namespace

// Both positions must lie on record boundaries. The pointers are taken once, so the code buffer
// must not grow while the records are written.
void write_instructions(code_position from, code_position to, text_source texts) {
  const std::uint8_t* at = code_at(from);
  const std::uint8_t* end = code_at(to);
  while (at < end) write_record(at, texts);
}
