// What a load error is: each form of the loader's messages, for callers
// that act on it and for the index of messages, which has an entry for
// every one (the entry is found by the kind, never by the message's text).
#pragma once

enum class load_error_kind {
  none,
  // A line that is neither an instruction nor a label.
  empty_line,
  blank_line,
  carriage_return,
  neither_instruction_nor_label,
  label_with_blanks,
  label_without_name,
  label_at_halt_address,
  // A label or an instruction the machine cannot take.
  label_defined_twice,
  unknown_mnemonic,
  trailing_blanks,
  operand_count,
  too_many_instructions,
  operand_missing,
  operand_negative,
  operand_not_decimal,
  operand_out_of_range,
  call_to_halt_address,
  no_label,
  undefined_label,
  // The program as a whole, or its file.
  no_instructions,
  unreadable,
};
