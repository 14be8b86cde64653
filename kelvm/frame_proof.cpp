#include "kelvm/frame_proof.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kelvm/program.h"

namespace {

constexpr std::uint32_t no_owner = UINT32_MAX;
constexpr std::uint64_t unbounded = UINT64_MAX;

struct procedure {
  std::uint32_t entry;
  std::uint64_t least_count = unbounded;  // over the CALLs that make its frames
  std::uint64_t link_bound = unbounded;   // least count of the frame one link out
  std::uint64_t used_here = 0;            // largest offset in its own frame
  std::uint64_t used_out = 0;             // largest offset one link out
};

struct call_edge {
  std::uint32_t caller, callee;
  std::int64_t level;
};

struct split {
  const program& code;
  std::vector<std::uint32_t> owner;
  std::vector<procedure> procedures;
  std::unordered_map<std::uint32_t, std::uint32_t> by_entry;
  std::vector<call_edge> calls;
  std::vector<std::uint32_t> pending;

  split(const program& p, std::vector<std::uint32_t> scratch) : code(p), owner(std::move(scratch)) {
    owner.assign(p.size(), no_owner);
  }

  std::uint32_t procedure_at(std::uint32_t entry) {
    auto [it, added] = by_entry.try_emplace(entry, static_cast<std::uint32_t>(procedures.size()));
    if (added) procedures.push_back({entry});
    return it->second;
  }

  // Marks what procedure p reaches from its entry; false when some of it
  // belongs to another procedure. Runs over every instruction of a large
  // program at load, so the common words are read as they are, with the
  // procedure's figures kept in locals.
  bool walk(std::uint32_t p) {
    const std::uint32_t* words = code.code().data();
    std::uint32_t* own = owner.data();
    const std::uint32_t size = code.size();
    std::uint64_t here = 0, out = 0;
    pending.assign(1, procedures[p].entry);
    while (!pending.empty()) {
      std::uint32_t pc = pending.back();
      pending.pop_back();
      for (; pc < size && own[pc] != p; ++pc) {
        if (own[pc] != no_owner) return false;
        own[pc] = p;
        word_op op = op_of(words[pc]);
        std::uint64_t offset = operand_of(words[pc]) + std::uint64_t{1};
        if (op == word_op::load0 || op == word_op::sto0)
          here = std::max(here, offset);
        else if (op == word_op::load1 || op == word_op::sto1)
          out = std::max(out, offset);
        else if (is_control(op) && !step(p, code.at(pc)))
          break;
      }
    }
    procedures[p].used_here = std::max(procedures[p].used_here, here);
    procedures[p].used_out = std::max(procedures[p].used_out, out);
    return true;
  }

  static bool is_control(word_op op) {
    return op == word_op::call || op == word_op::jmp || op == word_op::jfalse || op == word_op::ret ||
           op == word_op::wide;
  }

  // Notes what `o` uses; true when it goes on to the next instruction.
  bool step(std::uint32_t p, const operation& o) {
    switch (o.op) {
      case opcode::load:
      case opcode::sto: {
        auto offset = static_cast<std::uint64_t>(o.b);
        if (o.a == 0) procedures[p].used_here = std::max(procedures[p].used_here, offset);
        if (o.a == 1) procedures[p].used_out = std::max(procedures[p].used_out, offset);
        return true;
      }
      case opcode::call: {
        if (o.target >= code.size()) return true;
        std::uint32_t callee = procedure_at(o.target);
        procedure& c = procedures[callee];
        c.least_count = std::min(c.least_count, static_cast<std::uint64_t>(o.b));
        calls.push_back({p, callee, o.a});
        return true;
      }
      case opcode::jmp: pending.push_back(o.target); return false;
      case opcode::jfalse: pending.push_back(o.target); return true;
      case opcode::ret: return false;
      default: return true;
    }
  }
};

// Each procedure's link_bound: the least, over every chain of level-1
// CALLs back to a CALL that fixes it, of the count so fixed. Fixed counts
// are taken smallest first, so the first one to reach a procedure is its
// least.
void bound_links(std::vector<procedure>& procedures, const std::vector<call_edge>& calls) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> fixed;  // (count, callee)
  std::vector<std::vector<std::uint32_t>> passes_on(procedures.size());
  for (const call_edge& c : calls) {
    if (c.caller == 0) continue;  // from the root, every level reaches the root
    if (c.level == 1)
      passes_on[c.caller].push_back(c.callee);
    else
      fixed.push_back({c.level == 0 ? procedures[c.caller].least_count : 0, c.callee});
  }
  std::sort(fixed.begin(), fixed.end());
  std::vector<bool> done(procedures.size());
  std::vector<std::uint32_t> next;
  for (auto [count, first] : fixed) {
    next.assign(1, first);
    while (!next.empty()) {
      std::uint32_t p = next.back();
      next.pop_back();
      if (done[p]) continue;
      done[p] = true;
      procedures[p].link_bound = count;
      next.insert(next.end(), passes_on[p].begin(), passes_on[p].end());
    }
  }
}

}  // namespace

bool frames_fit(const program& code, std::vector<std::uint32_t> scratch) {
  split s(code, std::move(scratch));
  s.procedure_at(0);
  for (std::uint32_t p = 0; p < s.procedures.size(); ++p)
    if (!s.walk(p)) return false;
  // A CALL to the first instruction would run the root's code in another frame.
  if (s.procedures[0].least_count != unbounded) return false;
  bound_links(s.procedures, s.calls);
  for (std::size_t p = 1; p < s.procedures.size(); ++p) {
    const procedure& q = s.procedures[p];
    if (q.used_here > q.least_count || q.used_out > q.link_bound) return false;
  }
  return true;
}
