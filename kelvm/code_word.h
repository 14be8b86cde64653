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

// The operations are listed in kelvm/words.def, which keeps their budget:
// there are at most 256, the values of a word's low 8 bits.
// clang-format off
constexpr int word_op_count = 0
#define WORD(name) +1
#include "kelvm/words.def"
    ;
// clang-format on
static_assert(word_op_count <= 256,
              "more operations than 8 bits hold: give the new instruction fewer FUSED rows, or leave out rows "
              "that few programs run (see the budget in kelvm/words.def)");

// The operations that are not fused; the run loop's handler table expands
// the same list.
enum class word_op : std::uint8_t {
#define WORD(name) name,
#define FUSED(name, ...)
#include "kelvm/words.def"
  fused_first,  // the first fused operation, below; as a word: none
};

// The fused operations, numbered on from the others.
enum class fused_op : std::uint8_t {
  first_ = static_cast<std::uint8_t>(word_op::fused_first) - 1,
#define WORD(name)
#define FUSED(name, ...) name,
#include "kelvm/words.def"
};

constexpr std::uint32_t operand_limit = 1u << 24;

// The words a fused operation covers, the first `length` of `words`.
struct fused_shape {
  word_op words[5];
  int length;
};
// clang-format off
#define KELVM_SHAPE_push_binary(push, op)                    {word_op::push, word_op::op}, 2
#define KELVM_SHAPE_push_compare_jump(push, cmp)             {word_op::push, word_op::cmp, word_op::jfalse}, 3
#define KELVM_SHAPE_compare_jump(cmp)                        {word_op::cmp, word_op::jfalse}, 2
#define KELVM_SHAPE_store_jump(sto)                          {word_op::sto, word_op::jmp}, 2
#define KELVM_SHAPE_load_push_compare_jump(load, push, cmp)  {word_op::load, word_op::push, word_op::cmp, word_op::jfalse}, 4
#define KELVM_SHAPE_load_push_binary(load, push, op)         {word_op::load, word_op::push, word_op::op}, 3
#define KELVM_SHAPE_load_push_store(load, push, op, sto)     {word_op::load, word_op::push, word_op::op, word_op::sto}, 4
#define KELVM_SHAPE_load_lit_store_jump(load, op, sto)       {word_op::load, word_op::lit, word_op::op, word_op::sto, word_op::jmp}, 5
// clang-format on
constexpr fused_shape fused_shapes[] = {
#define WORD(name)
#define FUSED(name, family, ...) {KELVM_SHAPE_##family(__VA_ARGS__)},
#include "kelvm/words.def"
};
#undef KELVM_SHAPE_push_binary
#undef KELVM_SHAPE_push_compare_jump
#undef KELVM_SHAPE_compare_jump
#undef KELVM_SHAPE_store_jump
#undef KELVM_SHAPE_load_push_compare_jump
#undef KELVM_SHAPE_load_push_binary
#undef KELVM_SHAPE_load_push_store
#undef KELVM_SHAPE_load_lit_store_jump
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

// The words from ret up to wide are the instructions of
// KELVM_PLAIN_OPCODES, in the same order, as the two above count on.
#define KELVM_IN_PLACE(name, ...) \
  static_assert(plain_word_op(opcode::name) == word_op::name, "kelvm/words.def: a plain word out of place");
KELVM_PLAIN_OPCODES(KELVM_IN_PLACE)
#undef KELVM_IN_PLACE
#define KELVM_ONE(...) +1
static_assert(static_cast<int>(word_op::wide) - static_cast<int>(word_op::ret) == 0 KELVM_PLAIN_OPCODES(KELVM_ONE),
              "kelvm/words.def: a plain word that is no instruction");
#undef KELVM_ONE

// The operation a word had before fusion.
constexpr word_op unfused(word_op op) {
  int i = static_cast<int>(op) - static_cast<int>(word_op::fused_first);
  return i < 0 ? op : fused_shapes[i].words[0];
}
