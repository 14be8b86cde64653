// Code texts: joining, the control-statement shapes, and text far larger
// than the arena's blocks, all written out through the output stream.
#include "target/code.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "target/instructions.h"
#include "target/itoa.h"
#include "target/output.h"
#include "translation/constant.h"

namespace {

// The text as written out.
std::string written(code text) {
  int fd = memfd_create("out", 0);
  output_to_descriptor(fd);
  write_code(text);
  EXPECT_TRUE(output_flush());
  reset_output();
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return bytes;
}

TEST(Itoa, DecimalOrEmpty) {
  EXPECT_EQ(itoa(0), "0");
  EXPECT_EQ(itoa(7), "7");
  EXPECT_EQ(itoa(10), "10");
  EXPECT_EQ(itoa(120), "120");
  EXPECT_EQ(itoa(2147483647), "2147483647");
  EXPECT_EQ(itoa(-1), "");
}

TEST(Constant, Operand) {
  EXPECT_EQ(constant_operand("007"), "7");
  EXPECT_EQ(constant_operand("000"), "0");
  EXPECT_EQ(constant_operand("0099999999999"), "99999999999");
}

TEST(Code, LinesAndJoins) {
  code a = load_line(1, 2);
  code b = lit_line("007");
  code sum = code_join(code_join(a, b), operation_line("MULT"));
  EXPECT_EQ(written(sum), "\tLOAD 1 2\n\tLIT 007\n\tMULT\n");
  EXPECT_EQ(written(store_line(-1, 3)), "\tSTO  3\n");
  EXPECT_EQ(written(call_line("p", 0, 2)), "\tCALL p 0 2\n");
  // Handles are values: joining one twice writes it twice, unchanged.
  EXPECT_EQ(written(code_join(sum, sum)), written(sum) + written(sum));
  EXPECT_EQ(written(code_join(no_code, no_code)), "");
}

TEST(Code, ControlShapes) {
  code c = load_line(0, 1);
  code s = store_line(0, 1);
  EXPECT_EQ(written(code_while(9, c, s)), "a9:\n\tLOAD 0 1\n\tJFALSE a10\n\tSTO 0 1\n\tJMP a9\na10:\n");
  EXPECT_EQ(written(code_if(3, c, s)), "\tLOAD 0 1\n\tJFALSE a3\n\tSTO 0 1\na3:\n");
  EXPECT_EQ(written(code_if_else(1, c, s, no_code)), "\tLOAD 0 1\n\tJFALSE a1\n\tSTO 0 1\n\tJMP a2\na1:\na2:\n");
}

// Pieces crossing the arena's 1 MiB blocks and longer than one run.
TEST(Code, TextsLargerThanBlocks) {
  std::string big(5 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('a' + i % 26);
  code text = code_join(lit_line(big), code_bytes(big));
  std::string expected = "\tLIT " + big + "\n" + big;
  EXPECT_TRUE(written(text) == expected);
  std::string many;
  code joined = no_code;
  for (int i = 0; i < 300000; ++i) {
    joined = code_join(joined, load_line(i % 3, i));
    many += "\tLOAD " + std::to_string(i % 3) + " " + std::to_string(i) + "\n";
  }
  EXPECT_TRUE(written(joined) == many);
}

}  // namespace
