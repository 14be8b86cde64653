// The machine's program loaded from the code records of a compile as it
// ends (describe/code_lines.h), not from the text the compile wrote: the
// same program, or the same error on the same line, as load_program gives
// for that text, without reading it again. kelrun's run loads so.
#pragma once

#include <optional>
#include <string_view>

#include "describe/code_lines.h"
#include "kelvm/program.h"

class code_loader final : public code_line_reader {
 public:
  // Without keep_text: a program loaded so has no text of its lines.
  code_loader() = default;

  // The builder makes room for a quarter as many instructions as bytes.
  void expect(std::uint64_t lines) override { builder().expect(lines * 4); }
  void line(std::string_view text) override { builder().line(text); }
  void load_store(opcode op, std::int64_t level_difference, std::int64_t offset) override {
    builder().load_store(op, level_difference, offset);
  }
  void jump(opcode op, std::int32_t label) override { builder().jump(op, label); }
  void label(std::int32_t number) override { builder().label(number); }
  void plain(opcode op) override { builder().plain(op); }
  void literal(std::string_view digits) override { builder().literal(digits); }
  void call(std::string_view name, std::int64_t level_difference, std::int64_t count) override {
    builder().call(name, level_difference, count);
  }

  // The program loaded from the lines read; none if none were (the
  // compile wrote no program).
  std::optional<load_result> finish();

 private:
  program_builder& builder() {
    read_ = true;
    return builder_;
  }

  program_builder builder_;
  bool read_ = false;
};
