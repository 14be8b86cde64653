// The compact instruction word: an operation in the low 8 bits and one
// 24-bit operand above it. Operands that do not fit go to a side table:
// CALL's three operands are one entry of program::calls() (shared by
// identical calls), and any instruction with an unusual operand (a large
// literal, a deep level difference, a zero offset, ...) becomes a `wide`
// word whose operand indexes program::wide().
#pragma once

#include <cstdint>
#include <iterator>

#include "kelvm/opcode.h"

#define KELVM_WORD_OP_NAME(name, ...) name,

enum class word_op : std::uint8_t {
  lit,    // operand: the value
  load0,  // operand: offset - 1, in the current frame
  load1,  // operand: offset - 1, one static link out
  loadn,  // operand: level difference (8 bits) | (offset - 1) << 8
  sto0,
  sto1,
  ston,
  call,  // operand: index into program::calls()
  jmp,   // operand: target instruction
  jfalse,
  KELVM_PLAIN_OPCODES(KELVM_WORD_OP_NAME)  // no operand
  wide,                                    // operand: index into program::wide()
  end,                                     // past the last instruction
  halt,                                    // the halt address
  fused_first,
};

// Fused runs (kelvm/fusion.h): one word for a run of instructions that the
// compilers write again and again. The word keeps the operand of its first
// instruction; the others are read from the words after it, which stay as
// they were. Every shape is a family over the words it may hold:
//   push_binary(push, op)                   push, op         (the push is the right operand)
//   push_compare_jump(push, cmp)            push, cmp, JFALSE
//   compare_jump(cmp)                       cmp, JFALSE
//   store_jump(sto)                         sto, JMP         (the end of a loop's body)
//   load_push_compare_jump(load, push, cmp) load, push, cmp, JFALSE (a loop's test)
//   load_push_binary(load, push, op)        load, push, op
//   load_push_store(load, push, op, sto)    load, push, op, sto (x := y op z)
//   load_lit_store_jump(load, op, sto)      load, LIT, op, sto, JMP (i := i + 1 at a loop's end)
// where push is a literal or a variable of the current frame or the one a
// static link out, load and sto the latter two.
#define KELVM_EACH_PUSH(M, ...) M(lit, __VA_ARGS__) M(load0, __VA_ARGS__) M(load1, __VA_ARGS__)
#define KELVM_EACH_LOAD(M, ...) M(load0, __VA_ARGS__) M(load1, __VA_ARGS__)
#define KELVM_EACH_STORE(M, ...) M(sto0, __VA_ARGS__) M(sto1, __VA_ARGS__)

// F(family, arguments...) for each fused operation, families in the order above.
#define KELVM_FUSED_OPS(F)             \
  KELVM_EACH_PUSH(KELVM_PB_1, F)       \
  KELVM_EACH_PUSH(KELVM_PCJ_1, F)      \
  KELVM_COMPARE_OPCODES(KELVM_CJ_1, F) \
  KELVM_EACH_STORE(KELVM_SJ_1, F)      \
  KELVM_EACH_LOAD(KELVM_LPCJ_1, F)     \
  KELVM_EACH_LOAD(KELVM_LPB_1, F)      \
  KELVM_EACH_LOAD(KELVM_LPS_1, F)      \
  KELVM_EACH_LOAD(KELVM_LLSJ_1, F)
#define KELVM_PB_1(push, F) KELVM_BINARY_OPCODES(KELVM_PB_2, F, push)
#define KELVM_PB_2(op, text, F, push) F(push_binary, push, op)
#define KELVM_PCJ_1(push, F) KELVM_COMPARE_OPCODES(KELVM_PCJ_2, F, push)
#define KELVM_PCJ_2(cmp, text, F, push) F(push_compare_jump, push, cmp)
#define KELVM_CJ_1(cmp, text, F) F(compare_jump, cmp)
#define KELVM_SJ_1(sto, F) F(store_jump, sto)
#define KELVM_LPCJ_1(load, F) KELVM_EACH_PUSH(KELVM_LPCJ_2, F, load)
#define KELVM_LPCJ_2(push, F, load) KELVM_COMPARE_OPCODES(KELVM_LPCJ_3, F, load, push)
#define KELVM_LPCJ_3(cmp, text, F, load, push) F(load_push_compare_jump, load, push, cmp)
#define KELVM_LPB_1(load, F) KELVM_EACH_PUSH(KELVM_LPB_2, F, load)
#define KELVM_LPB_2(push, F, load) \
  KELVM_ARITHMETIC_OPCODES(KELVM_LPB_3, F, load, push) KELVM_COMPARE_OPCODES(KELVM_LPB_3, F, load, push)
#define KELVM_LPB_3(op, text, F, load, push) F(load_push_binary, load, push, op)
#define KELVM_LPS_1(load, F) KELVM_EACH_PUSH(KELVM_LPS_2, F, load)
#define KELVM_LPS_2(push, F, load) KELVM_ARITHMETIC_OPCODES(KELVM_LPS_3, F, load, push)
#define KELVM_LPS_3(op, text, F, load, push) KELVM_EACH_STORE(KELVM_LPS_4, F, load, push, op)
#define KELVM_LPS_4(sto, F, load, push, op) F(load_push_store, load, push, op, sto)
#define KELVM_LLSJ_1(load, F) KELVM_ARITHMETIC_OPCODES(KELVM_LLSJ_2, F, load)
#define KELVM_LLSJ_2(op, text, F, load) KELVM_EACH_STORE(KELVM_LLSJ_3, F, load, op)
#define KELVM_LLSJ_3(sto, F, load, op) F(load_lit_store_jump, load, op, sto)

// Each family's name for an operation, and the words it covers.
#define KELVM_NAME_push_binary(push, op) op##_##push
#define KELVM_NAME_push_compare_jump(push, cmp) cmp##_##push##_jfalse
#define KELVM_NAME_compare_jump(cmp) cmp##_jfalse
#define KELVM_NAME_store_jump(sto) sto##_jmp
#define KELVM_NAME_load_push_compare_jump(load, push, cmp) load##_##push##_##cmp##_jfalse
#define KELVM_NAME_load_push_binary(load, push, op) load##_##push##_##op
#define KELVM_NAME_load_push_store(load, push, op, sto) load##_##push##_##op##_##sto
#define KELVM_NAME_load_lit_store_jump(load, op, sto) load##_lit_##op##_##sto##_jmp
#define KELVM_WORDS_push_binary(push, op) {word_op::push, word_op::op}, 2
#define KELVM_WORDS_push_compare_jump(push, cmp) {word_op::push, word_op::cmp, word_op::jfalse}, 3
#define KELVM_WORDS_compare_jump(cmp) {word_op::cmp, word_op::jfalse}, 2
#define KELVM_WORDS_store_jump(sto) {word_op::sto, word_op::jmp}, 2
#define KELVM_WORDS_load_push_compare_jump(load, push, cmp) \
  {word_op::load, word_op::push, word_op::cmp, word_op::jfalse}, 4
#define KELVM_WORDS_load_push_binary(load, push, op) {word_op::load, word_op::push, word_op::op}, 3
#define KELVM_WORDS_load_push_store(load, push, op, sto) {word_op::load, word_op::push, word_op::op, word_op::sto}, 4
#define KELVM_WORDS_load_lit_store_jump(load, op, sto) \
  {word_op::load, word_op::lit, word_op::op, word_op::sto, word_op::jmp}, 5

enum class fused_op : std::uint8_t {
  first_ = static_cast<std::uint8_t>(word_op::fused_first) - 1,
#define KELVM_FUSED_NAME(family, ...) KELVM_NAME_##family(__VA_ARGS__),
  KELVM_FUSED_OPS(KELVM_FUSED_NAME)
#undef KELVM_FUSED_NAME
      end_
};

constexpr std::uint32_t operand_limit = 1u << 24;

constexpr int word_op_count = static_cast<int>(fused_op::end_);
static_assert(word_op_count <= 256, "a word's operation is 8 bits");

// The words a fused operation covers, the first `length` of `words`.
struct fused_shape {
  word_op words[5];
  int length;
};
constexpr fused_shape fused_shapes[] = {
#define KELVM_FUSED_SHAPE(family, ...) {KELVM_WORDS_##family(__VA_ARGS__)},
    KELVM_FUSED_OPS(KELVM_FUSED_SHAPE)
#undef KELVM_FUSED_SHAPE
};
static_assert(std::size(fused_shapes) == word_op_count - static_cast<int>(word_op::fused_first));

constexpr std::uint32_t make_word(word_op op, std::uint32_t operand) {
  return static_cast<std::uint32_t>(op) | operand << 8;
}
constexpr word_op op_of(std::uint32_t word) { return static_cast<word_op>(word & 0xff); }
constexpr std::uint32_t operand_of(std::uint32_t word) { return word >> 8; }

// The operation of a word without operands (ret, not_ and the binary ones).
constexpr word_op plain_word_op(opcode op) {
  return static_cast<word_op>(static_cast<int>(op) - static_cast<int>(opcode::ret) + static_cast<int>(word_op::ret));
}
constexpr opcode plain_opcode(word_op op) {
  return static_cast<opcode>(static_cast<int>(op) - static_cast<int>(word_op::ret) + static_cast<int>(opcode::ret));
}

// The operation a word had before fusion.
constexpr word_op unfused(word_op op) {
  int i = static_cast<int>(op) - static_cast<int>(word_op::fused_first);
  return i < 0 ? op : fused_shapes[i].words[0];
}
