// Loading: each line is split, checked and encoded as it arrives; labels
// are resolved and the code analysed once the whole text has been read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "kelvm/analysis.h"
#include "kelvm/assembly_line.h"
#include "kelvm/code_word.h"
#include "kelvm/fusion.h"
#include "kelvm/label_table.h"
#include "kelvm/program.h"
#include "kelvm/text.h"

#ifndef KELVM_READ_SIZE
// Bytes asked of each read. Lines may straddle two reads, because feed() carries the unfinished
// part over, but the size must not be 0: read would then return 0, which is taken for the end of
// the input.
#define KELVM_READ_SIZE (1 << 20)
#endif

namespace {

// Level and count fill separate halves of one 64-bit word, so they cannot blur into each other.
// The final shift folds the high bits, where the multiplication leaves most of its mixing, into
// the low ones.
struct call_key_hash {
  std::size_t operator()(const program::call_site& c) const {
    std::uint64_t h = c.target * 0x9E3779B97F4A7C15ull ^ (std::uint64_t{c.level} << 32 | c.count);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
struct call_key_equal {
  bool operator()(const program::call_site& x, const program::call_site& y) const {
    return x.target == y.target && x.level == y.level && x.count == y.count;
  }
};

std::string quoted(std::string_view text) { return cat("'", text, "'"); }

const char* operand_name(opcode op, int index) {
  switch (operand_kind_of(op, index)) {
    case operand_kind::value: return "value";
    case operand_kind::level_difference: return "level difference";
    case operand_kind::offset: return "offset";
    case operand_kind::label: return "label";
    case operand_kind::variable_count: return "variable count";
    case operand_kind::none: break;
  }
  return "operand";
}

// Why an operand is missing, and where kelc-proc leaves one out, why it does.
std::string empty_operand(opcode op, int index) {
  std::string what = std::string(mnemonic(op)) + " has no " + operand_name(op, index);
  if (operand_kind_of(op, index) == operand_kind::level_difference)
    return what +
           ": the name is used outside the procedure that declares it (as kelc-proc allows), "
           "where no frame holds it";
  return what;
}

}  // namespace

struct program_builder::state {
  load_options options;
  program prog;
  label_table labels;
  std::unordered_map<program::call_site, std::uint32_t, call_key_hash, call_key_equal> call_index;
  std::string carry;  // the start of a line not yet ended
  // Lines taken so far. take_line counts its line before looking at it, so a fault found there
  // carries the right number.
  std::uint32_t line = 0;
  bool failed = false;
  load_error error;

  void fail(std::uint32_t at, load_error_kind kind, std::string message) {
    if (failed) return;
    failed = true;
    error = {at, std::move(message), kind};
  }

  void take_line(std::string_view text);
  const char* take_common_line(const char* p, const char* end);
  void take_label(std::string_view name);
  void define_label(std::uint32_t id);
  [[gnu::noinline, gnu::cold]] void defined_twice(std::uint32_t id, std::uint32_t earlier);
  void take_instruction(const assembly_line& parts);
  bool number(opcode op, const assembly_line& parts, int index, std::int64_t& value);
  void encode(opcode op, const assembly_line& parts);
  // Out of line, as the other rare paths: inlined, it would have every
  // common emit save and restore registers for it.
  [[gnu::noinline]] void emit_wide(const instruction& o) {
    prog.code_.push_back(make_word(word_op::wide, static_cast<std::uint32_t>(prog.wide_.size())));
    prog.wide_.push_back(o);
  }
  void emit_variable(opcode op, std::int64_t a, std::int64_t b);
  void emit_call(std::uint32_t label, std::int64_t level, std::int64_t count);
  // Whether a line in parts may take the short way: the same as its text
  // would load, without the text (which keep_text keeps) and while there
  // is room for an instruction (else its text reports there is none).
  bool direct() const {
    return !failed && !options.keep_text && prog.code_.size() < UINT32_MAX - program::sentinels - 1;
  }
  void emit_jump(opcode op, std::uint32_t label);
  load_result finish();
  bool resolve();
  std::uint32_t target_of(std::uint32_t label) const;
  std::uint32_t resolve_target(std::uint32_t label, std::uint32_t pc);
};

void program_builder::state::take_line(std::string_view text) {
  ++line;
  assembly_line parts = split_line(text);
  if (parts.kind == assembly_line::bad) return fail(line, parts.error, std::string(parts.problem));
  if (parts.kind == assembly_line::label) return take_label(parts.name);
  take_instruction(parts);
}

namespace {

// An operand of at most 7 digits (so below operand_limit) at p, followed
// by a blank or the line feed; p moves past the digits.
bool small_number(const char*& p, const char* end, std::uint32_t& value) {
  // Seven digits are the most the loop takes. With 12345678 it stops at the 8, which is neither a
  // blank nor a line feed, and the number is refused. p has moved by then, which does no harm:
  // take_common_line works on its own copy and gives up on the line.
  const char* start = p;
  std::uint32_t v = 0;
  while (p != end && *p >= '0' && *p <= '9' && p - start < 7) v = v * 10 + static_cast<std::uint32_t>(*p++ - '0');
  if (p == start || p == end || (*p != ' ' && *p != '\n')) return false;
  value = v;
  return true;
}

// After an operand: the blank before the next one.
bool blank(const char*& p, const char* end) { return p != end && *p++ == ' '; }

// Looks without moving p, so that take_common_line can return p + 1 as the start of the next line.
bool line_feed(const char* p, const char* end) { return p != end && *p == '\n'; }

// How a line of an instruction with operands begins: its mnemonic and a
// blank ("LOAD ").
template <opcode op>
constexpr auto head = spelled<op>("", " ");

// True, with p on the head's last byte (the blank before the operands),
// when the bytes at p begin with head<op>. Byte by byte, unrolled: the
// first byte mostly decides, where memcmp (which GCC calls even for a
// constant length) would cost a call on every line.
template <opcode op>
constexpr bool starts(const char*& p, const char* end) {
  if (static_cast<std::size_t>(end - p) < head<op>.size()) return false;
  for (std::size_t i = 0; i < head<op>.size(); ++i)
    if (p[i] != head<op>[i]) return false;
  // For "LOAD " this moves p by 4, onto the blank, which blank() then consumes before the first
  // operand.
  p += head<op>.size() - 1;
  return true;
}

// The head of each instruction with operands matches the start of its
// own lines and of no other instruction's, so that take_common_line's
// choice by the first bytes agrees with find_opcode.
template <opcode op>
constexpr bool head_matches_only_its_own() {
  for (int i = 0; i < opcode_count; ++i) {
    auto other = static_cast<opcode>(i);
    // Runs at compile time, where writing past these 16 bytes would be an error, so a longer
    // mnemonic cannot slip through.
    char line[16] = {};
    std::size_t size = 0;
    for (char c : mnemonic(other)) line[size++] = c;
    line[size++] = operand_count(other) > 0 ? ' ' : '\n';
    const char* p = line;
    // Demands a match for op's own line and a mismatch for every other one. A mnemonic without
    // operands is followed by a line feed here, as in the text.
    if (starts<op>(p, line + size) != (other == op)) return false;
  }
  return true;
}
constexpr bool heads_match_only_their_own() {
#define KELVM_CHECK_HEAD(name, ...) \
  if (!head_matches_only_its_own<opcode::name>()) return false;
  KELVM_OPERAND_OPCODES(KELVM_CHECK_HEAD)
#undef KELVM_CHECK_HEAD
  return true;
}
// A new mnemonic that breaks the rule stops the build rather than being encoded as another
// instruction.
static_assert(heads_match_only_their_own());

}  // namespace

// The lines the compilers write most, encoded straight from the bytes as
// they were read: indentation, a mnemonic, small operands and the line
// feed. Returns where the next line starts, or null for anything else
// (labels, CALL, large or unusual operands, every fault, a line that the
// piece does not end), which is left to take_line, untouched.
const char* program_builder::state::take_common_line(const char* p, const char* end) {
  // One tab, as the compilers indent.
  if (end - p < 2 || p[0] != '\t' || p[1] == '\t' || p[1] == ' ') return nullptr;
  ++p;
  // The frequent mnemonics by their first bytes, the others by name.
  opcode op;
  if (starts<opcode::load>(p, end)) {
    op = opcode::load;
  } else if (starts<opcode::lit>(p, end)) {
    op = opcode::lit;
  } else if (starts<opcode::sto>(p, end)) {
    op = opcode::sto;
  } else if (starts<opcode::jmp>(p, end)) {
    op = opcode::jmp;
  } else if (starts<opcode::jfalse>(p, end)) {
    op = opcode::jfalse;
  } else {
    // Everything up to the line feed must be the mnemonic of a plain instruction. Trailing blanks
    // or operands become part of the name, so such a line is left to take_line.
    const char* name = p;
    while (p != end && *p != '\n') ++p;
    if (p == end || !find_opcode(std::string_view(name, static_cast<std::size_t>(p - name)), op) || !is_plain(op))
      return nullptr;
  }
  // The bound that take_instruction checks. Returning null lets it report the error with the line
  // number.
  if (prog.code_.size() >= UINT32_MAX - program::sentinels - 1) return nullptr;
  std::uint32_t a, b;
  switch (op) {
    case opcode::lit:
      if (!blank(p, end) || !small_number(p, end, a) || !line_feed(p, end)) return nullptr;
      prog.code_.push_back(make_word(word_op::lit, a));
      break;
    case opcode::load:
    case opcode::sto: {
      // Offset 0 is refused here because b - 1 would wrap around. The slow path keeps it in a wide
      // instruction, which fails only when it runs.
      if (!blank(p, end) || !small_number(p, end, a) || !blank(p, end) || !small_number(p, end, b) ||
          !line_feed(p, end) || b == 0)
        return nullptr;
      bool load = op == opcode::load;
      // The two nearest levels have operations of their own, which leaves the whole operand for
      // the offset less one: LOAD 0 3 becomes load0 with operand 2.
      if (a <= 1) {
        word_op w = a == 0 ? (load ? word_op::load0 : word_op::sto0) : (load ? word_op::load1 : word_op::sto1);
        prog.code_.push_back(make_word(w, b - 1));
      } else if (a < 256 && b <= 1 << 16) {
        // The level takes the low 8 bits and the offset less one the 16 above: LOAD 2 5 gives 2 |
        // 4 << 8 = 1026.
        prog.code_.push_back(make_word(load ? word_op::loadn : word_op::ston, a | (b - 1) << 8));
      } else {
        return nullptr;
      }
      break;
    }
    case opcode::jmp:
    case opcode::jfalse: {
      if (!blank(p, end)) return nullptr;
      const char* label = p;
      while (p != end && *p != ' ' && *p != '\r' && *p != '\n') ++p;
      if (p == label || !line_feed(p, end)) return nullptr;
      // The label gets its id only after the whole line has been accepted. A null return thus
      // leaves no trace, and take_line can start over on the same bytes.
      emit_jump(op, labels.id(std::string_view(label, static_cast<std::size_t>(p - label))));
      break;
    }
    default: prog.code_.push_back(make_word(plain_word_op(op), 0));
  }
  // Counted only on success, since take_line counts the lines refused here.
  ++line;
  return p + 1;
}

void program_builder::state::take_label(std::string_view name) { define_label(labels.id(name)); }

// The table keeps each label's name as written: the compilers' aN by N.
void program_builder::state::define_label(std::uint32_t id) {
  std::uint32_t earlier = labels.definition(id);
  if (earlier != label_table::undefined) [[unlikely]]
    return defined_twice(id, earlier);
  labels.define(id, static_cast<std::uint32_t>(prog.label_pc_.size()));
  prog.label_pc_.push_back(static_cast<std::uint32_t>(prog.code_.size()));
}

void program_builder::state::defined_twice(std::uint32_t id, std::uint32_t earlier) {
  std::uint32_t earlier_line = prog.label_pc_[earlier] + earlier + 1;
  fail(line, load_error_kind::label_defined_twice,
       cat("label ", quoted(labels.name(id)), " is defined twice (first on line ", earlier_line, ")"));
}

void program_builder::state::take_instruction(const assembly_line& parts) {
  opcode op;
  if (!find_opcode(parts.name, op))
    return fail(line, load_error_kind::unknown_mnemonic, cat("unknown mnemonic ", quoted(parts.name)));
  int wanted = operand_count(op);
  if (parts.operand_count != wanted) {
    if (parts.text.back() == ' ') return fail(line, load_error_kind::trailing_blanks, "the line has trailing blanks");
    return fail(line, load_error_kind::operand_count,
                std::string(mnemonic(op)) + " takes " + std::to_string(wanted) +
                    (wanted == 1 ? " operand, not " : " operands, not ") + std::to_string(parts.operand_count));
  }
  if (prog.code_.size() >= UINT32_MAX - program::sentinels - 1)
    return fail(line, load_error_kind::too_many_instructions, "too many instructions");
  encode(op, parts);
  if (options.keep_text && !failed) {
    prog.text_start_.push_back(prog.text_.size());
    prog.text_ += parts.text;
  }
}

bool program_builder::state::number(opcode op, const assembly_line& parts, int index, std::int64_t& value) {
  std::string_view text = parts.operands[index];
  number_status status = parse_number(text, value);
  // Only a value may be negative, and an offset, which fails when it runs.
  operand_kind kind = operand_kind_of(op, index);
  bool may_be_negative = kind == operand_kind::value || kind == operand_kind::offset;
  if (status == number_status::ok && (value >= 0 || may_be_negative)) return true;
  std::string what = cat(mnemonic(op), " ", operand_name(op, index), " ", quoted(text));
  switch (status) {
    case number_status::ok: fail(line, load_error_kind::operand_negative, what + " is negative"); return false;
    case number_status::empty: fail(line, load_error_kind::operand_missing, empty_operand(op, index)); return false;
    case number_status::not_decimal:
      fail(line, load_error_kind::operand_not_decimal, what + " is not a decimal number");
      return false;
    case number_status::out_of_range:
      fail(line, load_error_kind::operand_out_of_range, what + " is out of the 64-bit range");
      return false;
  }
  return false;
}

void program_builder::state::encode(opcode op, const assembly_line& parts) {
  std::int64_t a = 0, b = 0;
  switch (op) {
    case opcode::lit:
      if (!number(op, parts, 0, a)) return;
      if (a >= 0 && a < operand_limit)
        return prog.code_.push_back(make_word(word_op::lit, static_cast<std::uint32_t>(a)));
      return emit_wide({op, a, 0, 0});
    case opcode::load:
    case opcode::sto:
      if (!number(op, parts, 0, a) || !number(op, parts, 1, b)) return;
      return emit_variable(op, a, b);
    case opcode::call: {
      if (parts.operands[0] == "0")
        return fail(line, load_error_kind::call_to_halt_address, "CALL cannot go to the halt address 0");
      if (parts.operands[0].empty()) return fail(line, load_error_kind::no_label, "CALL has no label");
      std::uint32_t label = labels.id(parts.operands[0]);
      if (!number(op, parts, 1, a) || !number(op, parts, 2, b)) return;
      return emit_call(label, a, b);
    }
    case opcode::jmp:
    case opcode::jfalse:
      if (parts.operands[0].empty())
        return fail(line, load_error_kind::no_label, std::string(mnemonic(op)) + " has no label");
      return emit_jump(op, labels.id(parts.operands[0]));
    default: prog.code_.push_back(make_word(plain_word_op(op), 0));
  }
}

// LOAD or STO of a level difference that is not negative.
void program_builder::state::emit_variable(opcode op, std::int64_t a, std::int64_t b) {
  bool load = op == opcode::load;
  if (b >= 1 && b <= operand_limit && a <= 1) {
    word_op w = a == 0 ? (load ? word_op::load0 : word_op::sto0) : (load ? word_op::load1 : word_op::sto1);
    return prog.code_.push_back(make_word(w, static_cast<std::uint32_t>(b - 1)));
  }
  if (b >= 1 && b <= 1 << 16 && a < 256) {
    auto operand = static_cast<std::uint32_t>(a | (b - 1) << 8);
    return prog.code_.push_back(make_word(load ? word_op::loadn : word_op::ston, operand));
  }
  emit_wide({op, a, b, 0});
}

void program_builder::state::emit_call(std::uint32_t label, std::int64_t level, std::int64_t count) {
  // A call site holds 32-bit fields. Larger numbers stay whole in a wide instruction instead of
  // being cut to a smaller level or count.
  if (level > UINT32_MAX || count > UINT32_MAX) return emit_wide({opcode::call, level, count, label});
  program::call_site site{label, static_cast<std::uint32_t>(level), static_cast<std::uint32_t>(count)};
  // Calls with the same label, level and count share one entry: a second CALL a5 0 3 adds a word
  // to the code but nothing to calls_.
  auto [it, inserted] = call_index.try_emplace(site, static_cast<std::uint32_t>(prog.calls_.size()));
  if (inserted) prog.calls_.push_back(site);
  if (it->second >= operand_limit) return emit_wide({opcode::call, level, count, label});
  prog.code_.push_back(make_word(word_op::call, it->second));
}

// Until resolve() has run, the operand is a label id and not an instruction index. An id too large
// for it goes wide, and that jump stays wide even when its target turns out to be small.
void program_builder::state::emit_jump(opcode op, std::uint32_t label) {
  if (label >= operand_limit) return emit_wide({op, 0, 0, label});
  prog.code_.push_back(make_word(op == opcode::jmp ? word_op::jmp : word_op::jfalse, label));
}

std::uint32_t program_builder::state::target_of(std::uint32_t label) const {
  if (label == label_table::halt) return prog.halt_pc();
  std::uint32_t ordinal = labels.definition(label);
  // An undefined label comes back as the undefined value itself, which resolve_target turns into a
  // failure.
  return ordinal == label_table::undefined ? ordinal : prog.label_pc_[ordinal];
}

std::uint32_t program_builder::state::resolve_target(std::uint32_t label, std::uint32_t pc) {
  std::uint32_t target = target_of(label);
  if (target == label_table::undefined)
    fail(prog.line_of(pc), load_error_kind::undefined_label, cat("undefined label ", quoted(labels.name(label))));
  return target;
}

// Replaces label ids by instruction indexes, in instruction order so that
// an undefined label is reported where it is first used.
bool program_builder::state::resolve() {
  std::vector<std::uint32_t>& code = prog.code_;
  for (std::uint32_t pc = 0; pc < prog.size() && !failed; ++pc) {
    word_op w = op_of(code[pc]);
    if (w == word_op::jmp || w == word_op::jfalse) {
      std::uint32_t target = resolve_target(operand_of(code[pc]), pc);
      if (target < operand_limit) {
        code[pc] = make_word(w, target);
      } else {
        code[pc] = make_word(word_op::wide, static_cast<std::uint32_t>(prog.wide_.size()));
        prog.wide_.push_back({w == word_op::jmp ? opcode::jmp : opcode::jfalse, 0, 0, target});
      }
    } else if (w == word_op::call) {
      resolve_target(prog.calls_[operand_of(code[pc])].target, pc);
    } else if (w == word_op::wide) {
      instruction& o = prog.wide_[operand_of(code[pc])];
      if (o.op == opcode::call || o.op == opcode::jmp || o.op == opcode::jfalse)
        o.target = resolve_target(o.target, pc);
      // A jump to a named label was wide only for the label's id: its
      // target fits a compact word, which the fast loop runs itself.
      bool jump = o.op == opcode::jmp || o.op == opcode::jfalse;
      if (jump && o.target < operand_limit)
        code[pc] = make_word(o.op == opcode::jmp ? word_op::jmp : word_op::jfalse, o.target);
    }
  }
  if (failed) return false;
  for (program::call_site& site : prog.calls_) site.target = target_of(site.target);
  return true;
}

load_result program_builder::state::finish() {
  if (!failed && !carry.empty()) {
    std::string last;
    last.swap(carry);
    take_line(last);
  }
  if (!failed && prog.code_.empty()) fail(0, load_error_kind::no_instructions, "no instructions");
  if (failed) return {std::nullopt, error};
  prog.code_.push_back(make_word(word_op::end, 0));
  prog.code_.push_back(make_word(word_op::halt, 0));
  if (options.keep_text) prog.text_start_.push_back(prog.text_.size());
  if (!resolve()) return {std::nullopt, error};
  labels = label_table();
  call_index.clear();
  analyse(prog);
  if (prog.verified_) fuse(prog);
  return {std::move(prog), {}};
}

program_builder::program_builder(const load_options& options) : s_(std::make_unique<state>()) { s_->options = options; }

// Defined here, where state is a complete type, as deleting it through a unique_ptr requires.
program_builder::~program_builder() = default;

// Only a hint of one instruction for every four bytes; the vector still grows if there are more.
void program_builder::expect(std::uint64_t bytes) {
  // Pages reserved but never written cost no memory.
  s_->prog.code_.reserve(std::min<std::uint64_t>(bytes / 4 + program::sentinels, UINT32_MAX));
}

bool program_builder::feed(std::string_view piece) {
  state& s = *s_;
  while (!s.failed && !piece.empty()) {
    // The fast path needs a line that starts in this piece, and it stores no text, so it is
    // skipped when a line is half read or the text is to be kept.
    if (s.carry.empty() && !s.options.keep_text) {
      if (const char* next = s.take_common_line(piece.data(), piece.data() + piece.size())) {
        piece.remove_prefix(static_cast<std::size_t>(next - piece.data()));
        continue;
      }
    }
    const void* found = std::memchr(piece.data(), '\n', piece.size());
    if (!found) {
      // With the pieces "LIT 1" and "2\n", the first waits here and the line is later read as LIT
      // 12.
      s.carry.append(piece);
      break;
    }
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
    if (s.carry.empty()) {
      s.take_line(piece.substr(0, end));
    } else {
      s.carry.append(piece.substr(0, end));
      std::string line;
      // Empties carry before the line is taken, so the next line starts afresh while the view
      // passed to take_line stays valid.
      line.swap(s.carry);
      s.take_line(line);
    }
    piece.remove_prefix(end + 1);
  }
  return !s.failed;
}

load_result program_builder::finish() { return s_->finish(); }

namespace {

// Digits of a number that is not negative; nothing for a negative one, as
// the compilers write it.
std::string digits_of(std::int64_t n) { return n < 0 ? std::string() : std::to_string(n); }

std::string label_name(std::int32_t number) { return "a" + digits_of(number); }

// A compiler's label aN, as label_table::id numbers it: N itself.
bool generated(std::int32_t number) {
  return number > 0 && static_cast<std::uint32_t>(number) < label_table::named_base;
}

}  // namespace

void program_builder::line(std::string_view text) {
  if (!s_->failed) s_->take_line(text);
}

// A line that cannot take the short way goes through its text, made of
// `parts`, out of line: kept apart, it costs the short way nothing (a
// string built in place would have every call save and restore its
// registers).
[[gnu::noinline, gnu::cold]] void program_builder::line_of(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  line(text);
}

void program_builder::load_store(opcode op, std::int64_t level_difference, std::int64_t offset) {
  state& s = *s_;
  if (!s.direct() || level_difference < 0 || offset < 0) [[unlikely]]
    return line_of({"\t", mnemonic(op), " ", digits_of(level_difference), " ", digits_of(offset)});
  ++s.line;
  s.emit_variable(op, level_difference, offset);
}

void program_builder::jump(opcode op, std::int32_t label) {
  state& s = *s_;
  if (!s.direct() || !generated(label)) [[unlikely]]
    return line_of({"\t", mnemonic(op), " ", label_name(label)});
  ++s.line;
  s.emit_jump(op, static_cast<std::uint32_t>(label));
}

void program_builder::label(std::int32_t number) {
  state& s = *s_;
  if (s.failed || !generated(number)) [[unlikely]]
    return line_of({label_name(number), ":"});
  ++s.line;
  s.define_label(static_cast<std::uint32_t>(number));
}

void program_builder::plain(opcode op) {
  state& s = *s_;
  if (!s.direct() || !is_plain(op)) [[unlikely]]
    return line_of({"\t", mnemonic(op)});
  ++s.line;
  s.prog.code_.push_back(make_word(plain_word_op(op), 0));
}

// As take_common_line takes "\tLIT n": up to 7 digits; any other through
// the text.
void program_builder::literal(std::string_view digits) {
  state& s = *s_;
  bool small = !digits.empty() && digits.size() <= 7 &&
               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!s.direct() || !small) [[unlikely]]
    return line_of({"\t", mnemonic(opcode::lit), " ", digits});
  std::uint32_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  ++s.line;
  s.prog.code_.push_back(make_word(word_op::lit, value));
}

// As encode takes "\tCALL name level count" when the name is one operand
// (no blank in it), neither empty nor the halt address, and both numbers
// are written; any other through the text, with its errors.
void program_builder::call(std::string_view name, std::int64_t level_difference, std::int64_t count) {
  state& s = *s_;
  bool one_operand = !name.empty() && name != "0" && name.find_first_of(" \t\r\n") == std::string_view::npos;
  if (!s.direct() || !one_operand || level_difference < 0 || count < 0) [[unlikely]]
    return line_of({"\t", mnemonic(opcode::call), " ", name, " ", digits_of(level_difference), " ", digits_of(count)});
  ++s.line;
  s.emit_call(s.labels.id(name), level_difference, count);
}

load_result load_program(std::string_view text, const load_options& options) {
  program_builder builder(options);
  builder.expect(text.size());
  // The result can be ignored: finish() reports a failure from feed().
  builder.feed(text);
  return builder.finish();
}

load_result load_program_from_descriptor(int fd, const load_options& options) {
  program_builder builder(options);
  struct stat about;
  if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) builder.expect(static_cast<std::uint64_t>(about.st_size));
  // Left unfilled: a megabyte of zeros, written for nothing, was most of a
  // small program's start.
  std::unique_ptr<char[]> buffer(new char[KELVM_READ_SIZE]);
  for (;;) {
    ssize_t got = read(fd, buffer.get(), KELVM_READ_SIZE);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {std::nullopt, {0, std::strerror(errno), load_error_kind::unreadable}};
    if (got == 0) break;
    if (!builder.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) break;
  }
  return builder.finish();
}
