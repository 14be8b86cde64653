#include "assembly/instructions.h"

#include <array>
#include <cstring>

#include "assembly/itoa.h"
#include "assembly/output.h"
#include "assembly/recording.h"

namespace {

// A record is its kind, a byte, then its operands: numbers as 7-bit
// groups (low first, the top bit set on every byte but the last; signed
// ones zig-zag folded so that small negatives stay short), label numbers
// as four bytes so that a slot can be filled in place. An instruction's
// kind is its opcode; the kinds of the two label lines follow.
using record_kind = std::uint8_t;
constexpr record_kind record_of(opcode op) { return static_cast<record_kind>(op); }
constexpr record_kind name_label_record = opcode_count;  // "name:"
constexpr record_kind label_record = opcode_count + 1;   // "aN:"
static_assert(label_record <= UINT8_MAX);

// The kind of each label_use; the jumps' one operand is the label number.
constexpr record_kind label_use_records[] = {label_record, record_of(opcode::jfalse), record_of(opcode::jmp)};
static_assert(operand_count(opcode::jfalse) == 1 && operand_count(opcode::jmp) == 1);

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

// Tells the recording build where the line of code going in at `at` comes
// from.
inline void note_line(code_position at, line_origin from) {
  if constexpr (recording_build) record_code_line(at, from);
}

// Appends an instruction and its numbers, as many as the instruction set
// gives it; as a pack rather than a list, each number's append is written
// out, with no loop.
template <opcode op, typename... number>
void emit(line_origin from, number... numbers) {
  static_assert(sizeof...(numbers) == operand_count(op));
  note_line(code_end(), from);
  std::uint8_t* start = code_reserve(1 + sizeof...(numbers) * most_number_bytes);
  std::uint8_t* at = start;
  *at++ = record_of(op);
  ((at = put(at, std::uint64_t{numbers})), ...);
  code_commit(static_cast<std::size_t>(at - start));
}

// LOAD and STO: nearly always two numbers of one byte each.
template <opcode op>
void emit_variable(line_origin from, std::uint64_t level, std::uint64_t offset) {
  if ((level | offset) >= 0x80) return emit<op>(from, level, offset);
  note_line(code_end(), from);
  std::uint8_t* at = code_reserve(3);
  at[0] = record_of(op);
  at[1] = static_cast<std::uint8_t>(level);
  at[2] = static_cast<std::uint8_t>(offset);
  code_commit(3);
}

void put_label(std::uint8_t* at, label_use use, std::int32_t number) {
  *at = label_use_records[static_cast<int>(use)];
  std::memcpy(at + 1, &number, sizeof number);
}

}  // namespace

void emit_lit(line_origin from, text_ref digits) { emit<opcode::lit>(from, digits); }

void emit_load(line_origin from, std::int64_t level_difference, std::int32_t offset) {
  emit_variable<opcode::load>(from, fold(level_difference), fold(offset));
}

void emit_store(line_origin from, std::int64_t level_difference, std::int32_t offset) {
  emit_variable<opcode::sto>(from, fold(level_difference), fold(offset));
}

void emit_call(line_origin from, text_ref name, std::int64_t level_difference, std::int32_t count) {
  emit<opcode::call>(from, name, fold(level_difference), fold(count));
}

void insert_name_label(line_origin from, code_position at, text_ref name) {
  note_line(at, from);
  std::uint8_t record[1 + most_number_bytes];
  record[0] = name_label_record;
  std::size_t size = static_cast<std::size_t>(put(record + 1, name) - record);
  std::memcpy(code_open_gap(at, size), record, size);
}

void emit_plain(line_origin from, opcode op) {
  note_line(code_end(), from);
  *code_reserve(1) = record_of(op);
  code_commit(1);
}

void emit_return(line_origin from) { emit<opcode::ret>(from); }

void emit_label_slot(line_origin from, label_use use) { emit_label_use(from, use, 0); }

void fill_label(code_position slot, std::int32_t number) {
  if constexpr (recording_build) record_label_filled(slot);
  if constexpr (recording_build) record_code_change(slot, label_slot_size, label_slot_size);
  std::memcpy(code_at(slot) + 1, &number, sizeof number);
}

void emit_label_use(line_origin from, label_use use, std::int32_t number) {
  note_line(code_end(), from);
  put_label(code_reserve(label_slot_size), use, number);
  code_commit(label_slot_size);
}

code_position read_record(code_position at, text_source texts, code_record& record) {
  const std::uint8_t* const start = code_at(at);
  const std::uint8_t* next = start;
  record_kind kind = *next++;
  record = code_record{};
  if (kind == label_record || kind == record_of(opcode::jfalse) || kind == record_of(opcode::jmp)) {
    std::memcpy(&record.label, next, sizeof record.label);
    next += sizeof record.label;
    if (kind == label_record)
      record.kind = code_record::line_kind::label;
    else
      record.op = static_cast<opcode>(kind);
  } else if (kind == name_label_record) {
    record.kind = code_record::line_kind::name_label;
    record.text = texts(static_cast<text_ref>(get(next)));
  } else {
    record.op = static_cast<opcode>(kind);
    if (record.op == opcode::lit || record.op == opcode::call) record.text = texts(static_cast<text_ref>(get(next)));
    if (record.op == opcode::load || record.op == opcode::sto || record.op == opcode::call) {
      record.numbers[0] = unfold(get(next));
      record.numbers[1] = unfold(get(next));
    }
  }
  return at + static_cast<code_position>(next - start);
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

template <std::size_t size>
char* put(char* out, const std::array<char, size>& text) {
  std::memcpy(out, text.data(), size);
  return out + size;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The fixed starts of the lines with operands.
constexpr auto lit_head = spelled<opcode::lit>("\t", " ");
constexpr auto load_head = spelled<opcode::load>("\t", " ");
constexpr auto sto_head = spelled<opcode::sto>("\t", " ");
constexpr auto call_head = spelled<opcode::call>("\t", " ");
constexpr auto jfalse_head = spelled<opcode::jfalse>("\t", " a");
constexpr auto jmp_head = spelled<opcode::jmp>("\t", " a");

std::string_view view(const auto& head) { return {head.data(), head.size()}; }

// The line of each instruction without operands, "\tMNEMONIC\n", in a
// fixed room so that writing one is a single copy.
struct plain_line {
  char text[16];
  std::uint8_t size;
};

constexpr std::array<plain_line, opcode_count> make_plain_lines() {
  std::array<plain_line, opcode_count> lines{};
  for (int i = 0; i < opcode_count; ++i) {
    std::string_view name = mnemonic(static_cast<opcode>(i));
    plain_line& line = lines[static_cast<std::size_t>(i)];
    line.text[0] = '\t';
    for (std::size_t k = 0; k < name.size(); ++k) line.text[k + 1] = name[k];
    line.text[name.size() + 1] = '\n';
    line.size = static_cast<std::uint8_t>(name.size() + 2);
  }
  return lines;
}

constexpr bool mnemonics_fit() {
  for (int i = 0; i < opcode_count; ++i)
    if (mnemonic(static_cast<opcode>(i)).size() + 2 > sizeof plain_line::text) return false;
  return true;
}
static_assert(mnemonics_fit());

constexpr std::array<plain_line, opcode_count> plain_lines = make_plain_lines();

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

char* put_label_use(char* out, record_kind kind, const std::uint8_t*& at) {
  std::int32_t number;
  std::memcpy(&number, at, sizeof number);
  at += sizeof number;
  if (kind == label_record) return put(put_number(put(out, "a"), number), ":\n");
  out = kind == record_of(opcode::jfalse) ? put(out, jfalse_head) : put(out, jmp_head);
  return put(put_number(out, number), "\n");
}

// A record with a name or digits longer than text_room, written piece by
// piece through the output stream.
void write_long(const std::uint8_t*& at, text_source texts) {
  record_kind kind = *at++;
  std::string_view text = texts(static_cast<text_ref>(get(at)));
  if (kind == record_of(opcode::lit)) output_write(view(lit_head));
  if (kind == record_of(opcode::call)) output_write(view(call_head));
  output_write(text);
  if (kind == record_of(opcode::lit)) output_write("\n");
  if (kind == name_label_record) output_write(":\n");
  if (kind != record_of(opcode::call)) return;
  char operands[line_room];
  char* stop = put_operands(put(operands, " "), at);
  output_write({operands, static_cast<std::size_t>(stop - operands)});
}

bool has_text(record_kind kind) {
  return kind == record_of(opcode::lit) || kind == record_of(opcode::call) || kind == name_label_record;
}

// Formats records from `at` into `out` until the room is used up, the
// records end, or a record has a long text; returns where the text ends.
char* put_records(char* out, char* limit, const std::uint8_t*& at, const std::uint8_t* end, text_source texts) {
  while (at < end && out < limit) {
    const std::uint8_t* record = at;
    record_kind kind = *at++;
    switch (kind) {
      case record_of(opcode::load): out = put_operands(put(out, load_head), at); break;
      case record_of(opcode::sto): out = put_operands(put(out, sto_head), at); break;
      case label_record:
      case record_of(opcode::jfalse):
      case record_of(opcode::jmp): out = put_label_use(out, kind, at); break;
      case record_of(opcode::lit):
      case record_of(opcode::call):
      case name_label_record: {
        std::string_view text = texts(static_cast<text_ref>(get(at)));
        if (text.size() > text_room) {
          at = record;
          return out;
        }
        if (kind == record_of(opcode::lit)) out = put(put(put(out, lit_head), text), "\n");
        if (kind == record_of(opcode::call)) out = put_operands(put(put(put(out, call_head), text), " "), at);
        if (kind == name_label_record) out = put(put(out, text), ":\n");
        break;
      }
      default: {
        const plain_line& line = plain_lines[kind];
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

code_position record_end(code_position at) {
  const std::uint8_t* const start = code_at(at);
  const std::uint8_t* next = start;
  record_kind kind = *next++;
  if (kind == label_record || kind == record_of(opcode::jfalse) || kind == record_of(opcode::jmp)) {
    next += sizeof(std::int32_t);
  } else {
    std::size_t numbers =
        kind == name_label_record ? 1 : static_cast<std::size_t>(operand_count(static_cast<opcode>(kind)));
    for (std::size_t k = 0; k < numbers; ++k) get(next);
  }
  return at + static_cast<code_position>(next - start);
}
