#include "kelvm/program.h"

#include <algorithm>

#include "kelvm/code_word.h"
#include "kelvm/text.h"

operation program::at(std::uint32_t pc) const {
  std::uint32_t word = code_[pc];
  std::uint32_t x = operand_of(word);
  switch (unfused(op_of(word))) {
    case word_op::lit: return {opcode::lit, x, 0, 0};
    case word_op::load0: return {opcode::load, 0, std::int64_t{x} + 1, 0};
    case word_op::load1: return {opcode::load, 1, std::int64_t{x} + 1, 0};
    case word_op::loadn: return {opcode::load, x & 0xff, std::int64_t{x >> 8} + 1, 0};
    case word_op::sto0: return {opcode::sto, 0, std::int64_t{x} + 1, 0};
    case word_op::sto1: return {opcode::sto, 1, std::int64_t{x} + 1, 0};
    case word_op::ston: return {opcode::sto, x & 0xff, std::int64_t{x >> 8} + 1, 0};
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

std::uint32_t program::line_of(std::uint32_t pc) const {
  if (pc >= size()) pc = size() - 1;
  auto labels_before = std::upper_bound(label_pc_.begin(), label_pc_.end(), pc) - label_pc_.begin();
  return pc + 1 + static_cast<std::uint32_t>(labels_before);
}

std::uint32_t program::pc_at_or_after_line(std::uint32_t line) const {
  std::uint32_t low = 0, high = size();  // the answer lies in [low, high]
  while (low < high) {
    std::uint32_t middle = low + (high - low) / 2;
    if (line_of(middle) >= line) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

std::string program::text_of(std::uint32_t pc) const {
  if (!text_start_.empty()) return text_.substr(text_start_[pc], text_start_[pc + 1] - text_start_[pc]);
  operation o = at(pc);
  std::string text(mnemonic(o.op));
  auto target = [&] { return o.target == halt_pc() ? std::string("0") : cat("@", line_of(o.target)); };
  switch (o.op) {
    case opcode::lit: return cat(text, " ", o.a);
    case opcode::load:
    case opcode::sto: return cat(text, " ", o.a, " ", o.b);
    case opcode::call: return cat(text, " ", target(), " ", o.a, " ", o.b);
    case opcode::jmp:
    case opcode::jfalse: return cat(text, " ", target());
    default: return text;
  }
}
