#include "kelvm/analysis.h"

#include <algorithm>
#include <vector>

#include "kelvm/frame_proof.h"
#include "kelvm/program.h"

namespace {

constexpr std::uint16_t unseen = UINT16_MAX;
constexpr std::int16_t no_height = -1;
constexpr int height_limit = INT16_MAX - 1;
constexpr int no_way = INT32_MIN;  // no way on to the next instruction

struct walk {
  const program& code;
  std::vector<std::int16_t> height;
  std::vector<std::uint16_t> depth;                              // saturates at unseen - 1
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;  // (pc, procedure)
  frame_proof frames;
  bool verified = true;
  int max_height = 0;
  std::uint64_t root_used = 0;

  explicit walk(const program& p) : code(p), height(p.size(), no_height), depth(p.size(), unseen), frames(p) {}

  // Arriving at `pc` with a stack of height h at static depth d, in
  // procedure p: true when it has to be visited (first seen, or at a
  // smaller depth than before).
  bool arrive(std::uint32_t pc, int h, std::uint32_t d, std::uint32_t p) {
    // Checked first: a pop just before the halt or the end still needs a value.
    if (h < 0 || h > height_limit) verified = false;
    if (pc >= code.size()) return false;  // the halt address, or past the end (a runtime error)
    frames.reach(p, pc);
    auto d16 = static_cast<std::uint16_t>(std::min<std::uint32_t>(d, unseen - 1));
    bool first = depth[pc] == unseen;
    if (!first && height[pc] != h) verified = false;
    if (first) height[pc] = static_cast<std::int16_t>(std::clamp(h, 0, height_limit));
    if (d16 >= depth[pc]) return false;
    depth[pc] = d16;
    return true;
  }
  void reach(std::uint32_t pc, int h, std::uint32_t d, std::uint32_t p) {
    if (arrive(pc, h, d, p)) pending.push_back({pc, p});
  }

  // Visits `pc` and the instructions after it as long as they need it,
  // leaving the other ways on for later.
  void visit(std::uint32_t pc, std::uint32_t p) {
    for (;;) {
      int h = height[pc];
      std::uint32_t d = depth[pc];
      int next = successor(code.at(pc), h, d, p);
      if (next == no_way || !arrive(pc + 1, next, d, p)) return;
      ++pc;
    }
  }

  // The height after `o` on the way to the next instruction (no_way
  // when it does not go there); other ways go to `pending`.
  int successor(const instruction& o, int h, std::uint32_t d, std::uint32_t p) {
    max_height = std::max(max_height, h + 1);
    switch (o.op) {
      case opcode::lit: return h + 1;
      case opcode::load:
      case opcode::sto:
        if (o.a >= d && o.b >= 1) root_used = std::max(root_used, static_cast<std::uint64_t>(o.b));
        frames.access(p, o.a, o.b);
        return o.op == opcode::load ? h + 1 : h - 1;
      case opcode::call: {
        std::uint32_t link = o.a >= d ? 0 : d - static_cast<std::uint32_t>(o.a);
        if (o.target < code.size()) {
          std::uint32_t callee = frames.procedure_at(o.target);
          frames.call(p, callee, o.a, o.b);
          frames.enter(callee, link + 1 < unseen - 1 ? link + 1 : UINT32_MAX);
          reach(o.target, 0, link + 1, callee);
        }
        return h;
      }
      case opcode::jmp: reach(o.target, h, d, p); return no_way;
      case opcode::jfalse: reach(o.target, h - 1, d, p); return h - 1;
      case opcode::ret:
        if (h != 0) verified = false;
        return no_way;
      case opcode::not_:
        if (h < 1) verified = false;
        return h;
      default:  // the binary operations
        if (h < 2) verified = false;
        return h - 1;
    }
  }
};

}  // namespace

namespace {

bool is_control(word_op w) {
  return w == word_op::call || w == word_op::jmp || w == word_op::jfalse || w == word_op::ret;
}

std::uint64_t longest_straight_run(const program& code) {
  std::uint64_t run = 0, longest = 0;
  const std::uint32_t* words = code.code().data();
  for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
    word_op w = op_of(words[pc]);
    bool control = w == word_op::wide ? is_control(code.at(pc).op) : is_control(w);
    run = control ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest + 1;
}

}  // namespace

namespace {

// With one static depth per procedure, a LOAD or STO of two or more links
// out (a loadn or ston word) that reaches the root from its instruction
// does so every time it runs: it becomes a word of the root's variables,
// which the fast loop reads without following the display. Its operand
// stays as it was, so that the instruction decodes as before.
void mark_root_words(program& code, const std::vector<std::uint16_t>& depth) {
  std::vector<std::uint32_t>& words = code.code();
  for (std::uint32_t pc = 0; pc < code.size(); ++pc) {
    word_op w = op_of(words[pc]);
    if ((w != word_op::loadn && w != word_op::ston) || depth[pc] == unseen) continue;
    if ((operand_of(words[pc]) & 0xff) < depth[pc]) continue;
    words[pc] = make_word(w == word_op::loadn ? word_op::loadr : word_op::stor, operand_of(words[pc]));
  }
}

}  // namespace

void analyse(program& code) {
  walk w(code);
  w.frames.enter(0, 0);
  w.reach(0, 0, 0, 0);
  while (!w.pending.empty()) {
    auto [pc, p] = w.pending.back();
    w.pending.pop_back();
    w.visit(pc, p);
  }
  bool proven = w.verified && w.frames.holds();
  if (w.verified && w.frames.depths_fixed()) mark_root_words(code, w.depth);
  code.set_analysis(w.root_used, w.verified, static_cast<std::uint32_t>(w.max_height), longest_straight_run(code),
                    proven);
}
