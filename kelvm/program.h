// A loaded program: the assembly text turned into a compact array of
// instructions, with labels resolved and operands decoded once.
//
// Text format, one instruction or label per line:
//   instruction  indentation (tabs or blanks), a mnemonic in capitals, and
//                each operand after exactly one blank: "\tLOAD 1 2"
//   label        the name at the start of the line and a colon: "aGamma:"
// Operands are decimal numbers (an optional '-', 64-bit range) except the
// label of CALL, JMP and JFALSE. The target `0` is the halt address, never a
// label. A label may be defined once; labels are matched exactly.
//
// Loading never throws and never ends the process: it gives a program or a
// load_error that names the line at fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/code_word.h"
#include "kelvm/load_error_kind.h"
#include "kelvm/opcode.h"

// One instruction with its operands decoded.
struct instruction {
  opcode op = opcode::ret;
  std::int64_t a = 0;        // LIT: the value; LOAD, STO, CALL: the level difference
  std::int64_t b = 0;        // LOAD, STO: the offset (1-based); CALL: the variable count
  std::uint32_t target = 0;  // CALL, JMP, JFALSE: an instruction index, or halt_pc()
};

struct load_error {
  std::uint32_t line = 0;  // 1-based; 0 when no line applies (an empty program, a read error)
  std::string message;
  load_error_kind kind = load_error_kind::none;
};

struct load_options {
  bool keep_text = false;  // keep each instruction's text for text_of (trace, debugger)
};

class program_builder;

class program {
 public:
  // Number of instructions (label lines are not instructions).
  std::uint32_t size() const { return static_cast<std::uint32_t>(code_.size()) - sentinels; }
  // Jump targets past the last instruction: end_pc() is reached by running
  // off the end of the code, halt_pc() by a jump to 0.
  std::uint32_t end_pc() const { return size(); }
  std::uint32_t halt_pc() const { return size() + 1; }

  // The instruction at `pc` (< size()), decoded.
  instruction at(std::uint32_t pc) const;
  // The 1-based line of instruction `pc`; for end_pc() the line of the last instruction.
  std::uint32_t line_of(std::uint32_t pc) const;
  // The first instruction on `line` or after it; end_pc() if there is none.
  std::uint32_t pc_at_or_after_line(std::uint32_t line) const;
  // The instruction as written, without its indentation (when loaded with
  // keep_text; otherwise rebuilt from the decoded operands).
  std::string text_of(std::uint32_t pc) const;

  // Root-frame variables the code can address: the largest offset of a
  // LOAD or STO that, at its static depth, reaches the root frame.
  std::uint64_t root_variables_used() const { return root_used_; }
  // True when every path keeps a consistent operand-stack height, never
  // takes more than its frame pushed, and every RET finds its frame's part
  // of the stack empty. Such programs run in the fast loop.
  bool verified() const { return verified_; }
  // The largest operand-stack height within one frame (verified programs).
  std::uint32_t max_height() const { return max_height_; }
  // True when every LOAD and STO of the current frame or the one a static
  // link out stays inside that frame, in a root frame of at least
  // root_variables_used() variables (kelvm/frame_proof.h).
  bool frames_proven() const { return frames_proven_; }
  // The longest run of instructions without a jump, call or return, plus one.
  std::uint64_t max_straight_run() const { return straight_run_; }
  // The largest variable count any CALL gives, so that no frame has more.
  std::uint64_t max_call_count() const { return max_call_count_; }
  void set_analysis(std::uint64_t root_used, bool verified, std::uint32_t max_height, std::uint64_t straight_run,
                    bool frames_proven) {
    root_used_ = root_used;
    verified_ = verified;
    max_height_ = max_height;
    straight_run_ = straight_run;
    frames_proven_ = frames_proven;
    max_call_count_ = 0;
    for (const call_site& c : calls_) max_call_count_ = std::max<std::uint64_t>(max_call_count_, c.count);
    for (const instruction& o : wide_)
      if (o.op == opcode::call) max_call_count_ = std::max(max_call_count_, static_cast<std::uint64_t>(o.b));
  }

  // The compact form the run loops read (see kelvm/code_word.h).
  const std::vector<std::uint32_t>& code() const { return code_; }
  std::vector<std::uint32_t>& code() { return code_; }
  struct call_site {
    std::uint32_t target;
    std::uint32_t level;
    std::uint32_t count;
  };
  const std::vector<call_site>& calls() const { return calls_; }
  const std::vector<instruction>& wide() const { return wide_; }
  // For each label line in order: the instruction it points at.
  const std::vector<std::uint32_t>& label_targets() const { return label_pc_; }

 private:
  friend class program_builder;
  static constexpr std::uint32_t sentinels = 2;  // the end and halt words

  std::vector<std::uint32_t> code_;
  std::vector<call_site> calls_;
  std::vector<instruction> wide_;
  std::vector<std::uint32_t> label_pc_;    // for each label line in order: the index of the next instruction
  std::vector<std::uint64_t> text_start_;  // with keep_text: offsets into text_, one past the end last
  std::string text_;
  std::uint64_t root_used_ = 0;
  bool verified_ = false;
  bool frames_proven_ = false;
  std::uint64_t straight_run_ = 0;
  std::uint64_t max_call_count_ = 0;
  std::uint32_t max_height_ = 0;
};

inline instruction program::at(std::uint32_t pc) const {
  std::uint32_t word = code_[pc];
  std::uint32_t x = operand_of(word);
  switch (unfused(op_of(word))) {
    case word_op::lit: return {opcode::lit, x, 0, 0};
    case word_op::load0: return {opcode::load, 0, std::int64_t{x} + 1, 0};
    case word_op::load1: return {opcode::load, 1, std::int64_t{x} + 1, 0};
    case word_op::loadn:
    case word_op::loadr: return {opcode::load, x & 0xff, std::int64_t{x >> 8} + 1, 0};
    case word_op::sto0: return {opcode::sto, 0, std::int64_t{x} + 1, 0};
    case word_op::sto1: return {opcode::sto, 1, std::int64_t{x} + 1, 0};
    case word_op::ston:
    case word_op::stor: return {opcode::sto, x & 0xff, std::int64_t{x >> 8} + 1, 0};
    case word_op::call: {
      const call_site& c = calls_[x];
      return {opcode::call, c.level, c.count, c.target};
    }
    case word_op::jmp: return {opcode::jmp, 0, 0, x};
    case word_op::jfalse: return {opcode::jfalse, 0, 0, x};
    case word_op::wide: return wide_[x];
    default: return {plain_opcode(unfused(op_of(word))), 0, 0, 0};
  }
}

struct load_result {
  std::optional<program> loaded;  // set on success
  load_error error;               // set on failure
};

// Loads a program from its whole text.
load_result load_program(std::string_view text, const load_options& options = {});

// Loads a program from an open descriptor, read in chunks so that memory
// stays below the size of the text. Does not close `fd`.
load_result load_program_from_descriptor(int fd, const load_options& options = {});

// Incremental loading: feed() the text in pieces of any size, then finish().
class program_builder {
 public:
  explicit program_builder(const load_options& options = {});
  ~program_builder();
  program_builder(const program_builder&) = delete;
  program_builder& operator=(const program_builder&) = delete;

  // Makes room at once for a text of about `bytes` (an instruction line
  // takes at least four), so that the code is not copied as it grows.
  void expect(std::uint64_t bytes);
  // False once an error was found; later pieces are ignored.
  bool feed(std::string_view piece);
  load_result finish();

  // Lines one at a time, already in parts, as a compiler's code records
  // hold them (kelrun loads its compile so, without reading the text):
  // each call is one line, and loads as that line of text would, errors
  // and their line numbers alike. A line in any form, without its line
  // feed; LOAD or STO with its numbers (a negative one is written as
  // nothing); JMP or JFALSE to the label aN (a negative N as "a"); the
  // label line aN:; an instruction without operands; LIT with its digits;
  // CALL with its label's name and its numbers (a negative one as
  // nothing). Not with feed() in the same program.
  void line(std::string_view text);
  void load_store(opcode op, std::int64_t level_difference, std::int64_t offset);
  void jump(opcode op, std::int32_t label);
  void label(std::int32_t number);
  void plain(opcode op);
  void literal(std::string_view digits);
  void call(std::string_view name, std::int64_t level_difference, std::int64_t count);

 private:
  void line_of(std::initializer_list<std::string_view> parts);

  struct state;
  std::unique_ptr<state> s_;
};
