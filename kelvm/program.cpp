/*
 * Maps instruction indexes to source lines and back, and gives an instruction's text, from the
 * stored text or its decoded operands.
 */
#include "kelvm/program.h"

#include <algorithm>

#include "kelvm/code_word.h"
#include "kelvm/text.h"

std::uint32_t program::line_of(std::uint32_t pc) const {
  if (pc >= size()) pc = size() - 1;
  auto labels_before = std::upper_bound(label_pc_.begin(), label_pc_.end(), pc) - label_pc_.begin();
  return pc + 1 + static_cast<std::uint32_t>(labels_before);
}

std::uint32_t program::pc_at_or_after_line(std::uint32_t line) const {
  std::uint32_t low = 0, high = size();  // the answer lies in [low, high]
  // Halving works because line_of never decreases as pc grows.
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
  instruction o = at(pc);
  std::string text(mnemonic(o.op));
  // A jump target is shown by its line, as no label names are kept.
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
