/*
 * Takes assembly text apart in three independent steps: a line into its pieces, a mnemonic into
 * its opcode, a number text into its value. split_line picks the kind of a line from its first
 * character, then from its last, and hands it to a splitter for labels or instructions. The pieces
 * are views into the caller's line, which must outlive the result. Failures come back as a kind, a
 * false or a status, not as exceptions thrown here.
 */
#include "kelvm/assembly_line.h"

#include <limits>

namespace {

bool is_indent(char c) { return c == '\t' || c == ' '; }

// The kind stays at its default, `bad`. The pointer is kept and not copied, so `problem` should be
// a string literal.
assembly_line bad_line(load_error_kind kind, const char* problem) {
  assembly_line line;
  line.problem = problem;
  line.error = kind;
  return line;
}

// Needs a line that ends in ':', as split_line has checked; on an empty one the size would wrap
// around.
assembly_line split_label(std::string_view line) {
  std::string_view name = line.substr(0, line.size() - 1);
  for (char c : name) {
    // The cast keeps bytes above 127 from being negative where char is signed, which would refuse
    // UTF-8 names as blanks.
    if (static_cast<unsigned char>(c) <= ' ' || c == ':')
      return bad_line(load_error_kind::label_with_blanks, "a label is one name without blanks, then ':'");
  }
  if (name.empty()) return bad_line(load_error_kind::label_without_name, "a label needs a name before ':'");
  if (name == "0")
    return bad_line(load_error_kind::label_at_halt_address, "0 is the halt address and cannot be a label");
  assembly_line result;
  result.kind = assembly_line::label;
  result.name = name;
  return result;
}

// One pass over the bytes: lines are short, and most are instructions.
assembly_line split_instruction(std::string_view text) {
  assembly_line result;
  result.kind = assembly_line::instruction;
  result.text = text;
  const char* p = text.data();
  const char* end = p + text.size();
  const char* start = p;
  int field = -1;  // -1: the mnemonic, then the operands
  for (;; ++p) {
    // Each blank ends a piece, so two in a row make an empty operand: `LIT  5` has the operands ""
    // and "5". A tab does not separate.
    if (p == end || *p == ' ') {
      std::string_view piece(start, static_cast<std::size_t>(p - start));
      if (field < 0) {
        result.name = piece;
      } else if (field < 3) {
        // Operands after the third are counted but not stored, which keeps the index inside the
        // array and lets the caller see that there are too many.
        result.operands[field] = piece;
      }
      ++field;
      // Tested after the piece is stored, or the last operand would be lost. For `LOAD 0 1`,
      // `field` goes from -1 to 2, the operand count.
      if (p == end) break;
      start = p + 1;
    } else if (*p == '\r') {
      return bad_line(load_error_kind::carriage_return, "carriage return in the line (DOS line ends?)");
    }
  }
  result.operand_count = field;
  return result;
}

}  // namespace

assembly_line split_line(std::string_view line) {
  if (line.empty()) return bad_line(load_error_kind::empty_line, "empty line");
  if (!is_indent(line[0])) {
    // Comes before the test for ':', since `loop:\r` ends in the carriage return and would
    // otherwise be reported as neither form.
    if (line.back() == '\r')
      return bad_line(load_error_kind::carriage_return, "carriage return in the line (DOS line ends?)");
    if (line.back() == ':') return split_label(line);
    return bad_line(load_error_kind::neither_instruction_nor_label,
                    "neither an instruction (indented) nor a label (a name and ':')");
  }
  std::size_t start = 0;
  while (start < line.size() && is_indent(line[start])) ++start;
  if (start == line.size()) return bad_line(load_error_kind::blank_line, "a line of only blanks");
  return split_instruction(line.substr(start));
}

namespace {

// Decided by length and first letter (and the second where two share
// them), then confirmed: no search.
constexpr bool recognise(std::string_view m, opcode& op) {
  opcode guess;
  // The first byte is below 256, so each pair of length and letter has its own key: `JMP` gives 3
  // * 256 + 74 = 842. The cases that read `m[1]` have a length of at least 2.
  switch (m.size() * 256 + static_cast<unsigned char>(m.empty() ? 0 : m[0])) {
    case 2 * 256 + 'E': guess = opcode::eq; break;
    case 2 * 256 + 'G': guess = m[1] == 'E' ? opcode::ge : opcode::gt; break;
    case 2 * 256 + 'L': guess = m[1] == 'E' ? opcode::le : opcode::lt; break;
    case 2 * 256 + 'O': guess = opcode::or_; break;
    case 3 * 256 + 'L': guess = opcode::lit; break;
    case 3 * 256 + 'S': guess = m[1] == 'T' ? opcode::sto : opcode::sub; break;
    case 3 * 256 + 'J': guess = opcode::jmp; break;
    case 3 * 256 + 'R': guess = opcode::ret; break;
    case 3 * 256 + 'N': guess = m[1] == 'O' ? opcode::not_ : opcode::neq; break;
    case 3 * 256 + 'A': guess = m[1] == 'D' ? opcode::add : opcode::and_; break;
    case 3 * 256 + 'D': guess = opcode::div; break;
    case 4 * 256 + 'L': guess = opcode::load; break;
    case 4 * 256 + 'C': guess = opcode::call; break;
    case 4 * 256 + 'M': guess = opcode::mult; break;
    case 6 * 256 + 'J': guess = opcode::jfalse; break;
    default: return false;
  }
  // Byte by byte: the names are short, and memcmp would be a call per line.
  std::string_view name = mnemonic(guess);
  // The key proves little: `GX` also leads to `gt`, and the comparison with the real name rejects
  // it. `op` is set only on a full match.
  if (name.size() != m.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] != m[i]) return false;
  op = guess;
  return true;
}

// Every row of the instruction set is found by its mnemonic.
constexpr bool every_mnemonic_recognised() {
  for (int i = 0; i < opcode_count; ++i) {
    opcode found = opcode::ret;
    if (!recognise(mnemonic(static_cast<opcode>(i)), found) || found != static_cast<opcode>(i)) return false;
  }
  return true;
}
static_assert(every_mnemonic_recognised(), "find_opcode misses a mnemonic of assembly/instruction_set.h");

}  // namespace

bool find_opcode(std::string_view m, opcode& op) { return recognise(m, op); }

number_status parse_number(std::string_view text, std::int64_t& value) {
  if (text.empty()) return number_status::empty;
  bool negative = text[0] == '-';
  std::size_t i = negative ? 1 : 0;
  if (i == text.size()) return number_status::not_decimal;
  // Accumulate as a negative number, whose range includes the smallest value.
  std::int64_t result = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  bool overflow = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return number_status::not_decimal;
    int digit = c - '0';
    // Tests whether the next step would pass the lowest value, before it is taken. With `result`
    // at -922337203685477580, the digit 8 gives exactly the lowest value, and 9 sets `overflow`.
    if (result < (lowest + digit) / 10) overflow = true;
    // After an overflow the scan goes on without accumulating, so a later character that is no
    // digit still yields `not_decimal`.
    if (!overflow) result = result * 10 - digit;
  }
  // The lowest value has no positive counterpart: 9223372036854775808 is accepted with a '-' and
  // out of range without. `value` is left alone unless the status is `ok`.
  if (overflow || (!negative && result == lowest)) return number_status::out_of_range;
  value = negative ? result : -result;
  return number_status::ok;
}
