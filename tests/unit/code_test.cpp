// Code records: every instruction as written, label slots filled in after
// their parts, a label put in front of records already there, dropped
// code, and texts and counts far larger than any one buffer.
#include "assembly/code.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assembly/instructions.h"
#include "assembly/itoa.h"
#include "assembly/output.h"
#include "translation/constant.h"

namespace {

// Texts by number, as the caller of the writer keeps them.
std::vector<std::string> texts;

text_ref keep(std::string text) {
  texts.push_back(std::move(text));
  return static_cast<text_ref>(texts.size() - 1);
}

std::string_view text_of(text_ref t) { return texts[t]; }

// The origin of a line, which only the recording build carries.
constexpr line_origin none{};

// The text of the records [from, end) as written out.
std::string written(code_position from = 0) {
  int fd = memfd_create("out", 0);
  output_to_descriptor(fd);
  write_instructions(from, code_end(), text_of);
  EXPECT_TRUE(output_flush());
  reset_output();
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return bytes;
}

class Code : public testing::Test {
 protected:
  void SetUp() override {
    code_reset();
    texts.clear();
  }
  void TearDown() override { code_reset(); }
};

TEST(Itoa, DecimalOrEmpty) {
  EXPECT_EQ(itoa(0), "0");
  EXPECT_EQ(itoa(7), "7");
  EXPECT_EQ(itoa(10), "10");
  EXPECT_EQ(itoa(120), "120");
  EXPECT_EQ(itoa(2147483647), "2147483647");
  // Either side of the 32-bit digit loop.
  EXPECT_EQ(itoa(4294967295), "4294967295");
  EXPECT_EQ(itoa(4294967296), "4294967296");
  EXPECT_EQ(itoa(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(itoa(-1), "");
}

// Every width's first and last value, and a stride through the rest,
// against the C library.
TEST(Itoa, PutDecimalMatchesPrintf) {
  std::vector<std::uint32_t> values = {0, UINT32_MAX};
  for (std::uint64_t power = 10; power <= UINT32_MAX; power *= 10) {
    values.push_back(static_cast<std::uint32_t>(power - 1));
    values.push_back(static_cast<std::uint32_t>(power));
  }
  for (std::uint64_t v = 0; v <= UINT32_MAX; v += 9973 + (v >> 12)) values.push_back(static_cast<std::uint32_t>(v));
  for (std::uint32_t v : values) {
    char expected[16], got[16];
    int size = std::snprintf(expected, sizeof expected, "%u", v);
    ASSERT_EQ(std::string(got, put_decimal(got, v)), std::string(expected, static_cast<std::size_t>(size))) << v;
  }
}

TEST(Constant, Operand) {
  EXPECT_EQ(constant_operand("007"), "7");
  EXPECT_EQ(constant_operand("000"), "0");
  EXPECT_EQ(constant_operand("0099999999999"), "99999999999");
}

TEST_F(Code, EveryInstruction) {
  emit_load(none, 1, 2);
  emit_load(none, 9, 0);  // the last pair of one-digit operands
  emit_load(none, 10, 9);
  emit_lit(none, keep("007"));
  emit_plain(none, opcode::mult);
  emit_store(none, -1, 3);
  emit_store(none, 4000000000, 2147483647);
  emit_call(none, keep("p"), 0, 2);
  emit_plain(none, opcode::not_);
  emit_plain(none, opcode::mult);
  emit_return(none);
  emit_label_use(none, label_use::label, 12);
  emit_label_use(none, label_use::jfalse, -5);
  emit_label_use(none, label_use::jmp, 2147483647);
  EXPECT_EQ(written(),
            "\tLOAD 1 2\n\tLOAD 9 0\n\tLOAD 10 9\n\tLIT 007\n\tMULT\n\tSTO  3\n\tSTO 4000000000 2147483647\n\tCALL p 0 "
            "2\n\tNOT\n\tMULT\n"
            "\tRET\na12:\n\tJFALSE a\n\tJMP a2147483647\n");
}

// Each instruction without operands, in opcode order, as its line.
TEST_F(Code, EveryPlainInstruction) {
  for (int i = 0; i < opcode_count; ++i)
    if (operand_count(static_cast<opcode>(i)) == 0) emit_plain(none, static_cast<opcode>(i));
  EXPECT_EQ(written(), "\tRET\n\tNOT\n\tADD\n\tSUB\n\tMULT\n\tDIV\n\tEQ\n\tNEQ\n\tGE\n\tGT\n\tLE\n\tLT\n\tAND\n\tOR\n");
}

// while: Lk: cond JFALSE Lk+1 body JMP Lk Lk+1: with the first two lines
// reserved before their parts and filled in after them.
TEST_F(Code, SlotsFilledAfterTheirParts) {
  code_position head = code_end();
  emit_label_slot(none, label_use::label);
  emit_load(none, 0, 1);
  code_position jump = code_end();
  emit_label_slot(none, label_use::jfalse);
  emit_store(none, 0, 1);
  fill_label(head, 9);
  fill_label(jump, 10);
  emit_label_use(none, label_use::jmp, 9);
  emit_label_use(none, label_use::label, 10);
  EXPECT_EQ(written(), "a9:\n\tLOAD 0 1\n\tJFALSE a10\n\tSTO 0 1\n\tJMP a9\na10:\n");
}

TEST_F(Code, LabelPutInFrontAndCodeDropped) {
  emit_load(none, 0, 1);
  code_position body = code_end();
  emit_store(none, 0, 1);
  insert_name_label(none, body, keep("p"));
  emit_return(none);
  code_position dropped = code_end();
  emit_lit(none, keep("1"));
  code_truncate(dropped);
  EXPECT_EQ(written(), "\tLOAD 0 1\np:\n\tSTO 0 1\n\tRET\n");
}

// Texts longer than the output buffer, and more records than fit in the
// first block.
TEST_F(Code, LargerThanBuffers) {
  std::string big(5 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('a' + i % 26);
  emit_lit(none, keep(big));
  emit_call(none, keep(big), 1, 0);
  EXPECT_TRUE(written() == "\tLIT " + big + "\n\tCALL " + big + " 1 0\n");
  code_reset();
  std::string many;
  for (int i = 0; i < 300000; ++i) {
    emit_load(none, i % 3, i);
    many += "\tLOAD " + std::to_string(i % 3) + " " + std::to_string(i) + "\n";
  }
  EXPECT_TRUE(written() == many);
}

}  // namespace
