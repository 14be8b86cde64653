#include "kelvm/fusion.h"

#include <vector>

#include "kelvm/code_word.h"
#include "kelvm/program.h"

namespace {

int push_index(word_op op) {
  switch (op) {
    case word_op::lit: return 0;
    case word_op::load0: return 1;
    case word_op::load1: return 2;
    default: return -1;
  }
}

bool is_compare(word_op op) { return op >= word_op::eq && op <= word_op::lt; }

word_op fused(int index) { return static_cast<word_op>(static_cast<int>(word_op::fused_first) + index); }

// The fused operation for the run starting with words a, b, c, or none
// (word_op::fused_first) and how many words it covers.
word_op choose(word_op a, word_op b, word_op c, int available, int& length) {
  constexpr int binaries = 12, compares = 6, pushes = 3;
  int push = push_index(a);
  int binary = static_cast<int>(b) - static_cast<int>(word_op::add);
  if (push >= 0 && available >= 3 && is_compare(b) && c == word_op::jfalse) {
    length = 3;
    return fused(pushes * binaries + push * compares + (static_cast<int>(b) - static_cast<int>(word_op::eq)));
  }
  if (push >= 0 && available >= 2 && binary >= 0 && binary < binaries) {
    length = 2;
    return fused(push * binaries + binary);
  }
  if (is_compare(a) && available >= 2 && b == word_op::jfalse) {
    length = 2;
    return fused(pushes * binaries + pushes * compares + (static_cast<int>(a) - static_cast<int>(word_op::eq)));
  }
  if ((a == word_op::sto0 || a == word_op::sto1) && available >= 2 && b == word_op::jmp) {
    length = 2;
    return fused(pushes * binaries + pushes * compares + compares + (a == word_op::sto1));
  }
  length = 1;
  return word_op::fused_first;
}

}  // namespace

void fuse(program& code) {
  std::vector<std::uint32_t>& words = code.code();
  std::uint32_t n = code.size();
  // Instructions a label points at: a run may start there but not cross it.
  std::vector<bool> labelled(n + 1, false);
  for (std::uint32_t pc : code.label_targets()) labelled[pc] = true;
  for (std::uint32_t pc = 0; pc < n;) {
    int available = 1;
    while (available < 3 && pc + available < n && !labelled[pc + available]) ++available;
    auto at = [&](int i) { return i < available ? op_of(words[pc + i]) : word_op::halt; };
    int length;
    word_op op = choose(at(0), at(1), at(2), available, length);
    if (op != word_op::fused_first) words[pc] = make_word(op, operand_of(words[pc]));
    pc += length;
  }
}
