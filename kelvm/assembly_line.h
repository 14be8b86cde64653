// One line of assembly text split into its parts, without looking up names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kelvm/load_error_kind.h"
#include "kelvm/opcode.h"

struct assembly_line {
  enum kind_t { instruction, label, bad } kind = bad;
  std::string_view name;                          // label: its name; instruction: the mnemonic
  std::string_view operands[3];                   // instruction: the operand texts
  int operand_count = 0;                          // how many operands the line has (may exceed 3)
  std::string_view text;                          // instruction: the line without its indentation
  const char* problem = nullptr;                  // bad: what is wrong
  load_error_kind error = load_error_kind::none;  // bad: which form `problem` is
};

// Splits a line (without its line feed).
assembly_line split_line(std::string_view line);

// The instruction a mnemonic names, if any.
bool find_opcode(std::string_view mnemonic, opcode& op);

enum class number_status { ok, empty, not_decimal, out_of_range };

// A decimal integer: an optional '-' and at least one digit, in 64-bit range.
number_status parse_number(std::string_view text, std::int64_t& value);
