#include "kelvm/fusion.h"

#include <array>
#include <string_view>
#include <vector>

#include "kelvm/code_word.h"
#include "kelvm/program.h"

namespace {

constexpr int plain_ops = static_cast<int>(word_op::fused_first);

// The name of each operation, as kelvm/words.def writes it.
constexpr std::string_view names[] = {
#define WORD(name) #name,
#include "kelvm/words.def"
};

// True when fused operation `i` is named after the words it covers, in
// order, joined by '_' (load0_lit_lt_jfalse: LOAD 0 o, LIT n, LT, JFALSE),
// so that the name a row gives cannot hide what it does.
constexpr bool named_after_its_words(int i) {
  std::string_view name = names[plain_ops + i];
  const fused_shape& shape = fused_shapes[i];
  for (int k = 0; k < shape.length; ++k) {
    std::string_view word = names[static_cast<int>(shape.words[k])];
    if (k > 0) {
      if (!name.starts_with('_')) return false;
      name.remove_prefix(1);
    }
    if (!name.starts_with(word)) return false;
    name.remove_prefix(word.size());
  }
  return name.empty();
}

#define WORD(name)
#define FUSED(name, ...)                                                             \
  static_assert(named_after_its_words(static_cast<int>(fused_op::name) - plain_ops), \
                "kelvm/words.def: " #name " is not named after the words it covers");
#include "kelvm/words.def"

constexpr std::uint16_t no_state = 0;

// The fused shapes as a trie: from a state and the next word's operation
// the next state; where a shape ends, its fused operation.
struct shape_trie {
  std::vector<std::array<std::uint16_t, plain_ops>> next;
  std::vector<word_op> accept;  // fused_first: no shape ends here

  shape_trie() {
    add_state();
    for (int i = 0; i < static_cast<int>(std::size(fused_shapes)); ++i) {
      const fused_shape& shape = fused_shapes[i];
      std::uint16_t state = 0;
      for (int k = 0; k < shape.length; ++k) {
        auto op = static_cast<int>(shape.words[k]);
        if (next[state][op] == no_state) {
          std::uint16_t added = add_state();  // moves `next`: no reference into it is held
          next[state][op] = added;
        }
        state = next[state][op];
      }
      accept[state] = static_cast<word_op>(plain_ops + i);
    }
  }

  std::uint16_t add_state() {
    next.emplace_back();
    accept.push_back(word_op::fused_first);
    return static_cast<std::uint16_t>(next.size() - 1);
  }
};

}  // namespace

void fuse(program& code) {
  static const shape_trie trie;
  std::vector<std::uint32_t>& words = code.code();
  std::uint32_t n = code.size();
  // Instructions a label points at: a run may start there but not cross it.
  std::vector<bool> labelled(n + 1, false);
  for (std::uint32_t pc : code.label_targets()) labelled[pc] = true;
  for (std::uint32_t pc = 0; pc < n;) {
    // The longest shape that starts here.
    word_op best = word_op::fused_first;
    std::uint32_t length = 1;
    std::uint16_t state = 0;
    for (std::uint32_t k = 0; k < 5 && pc + k < n && (k == 0 || !labelled[pc + k]); ++k) {
      auto op = static_cast<int>(op_of(words[pc + k]));
      if (op >= plain_ops || (state = trie.next[state][op]) == no_state) break;
      if (trie.accept[state] != word_op::fused_first) {
        best = trie.accept[state];
        length = k + 1;
      }
    }
    if (best != word_op::fused_first) words[pc] = make_word(best, operand_of(words[pc]));
    pc += length;
  }
}
