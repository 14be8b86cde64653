#include "kelvm/frame_proof.h"

#include <algorithm>
#include <utility>

#include "kelvm/program.h"

frame_proof::frame_proof(const program& code) {
  starts_.push_back(0);
  for (const program::call_site& c : code.calls())
    if (c.target < code.size()) starts_.push_back(c.target);
  for (const instruction& o : code.wide())  // CALLs with operands too large for a call site
    if (o.op == opcode::call && o.target < code.size()) starts_.push_back(o.target);
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
  procedures_.resize(starts_.size());
  starts_.push_back(code.size());
}

std::uint32_t frame_proof::procedure_at(std::uint32_t entry) {
  auto at = std::lower_bound(starts_.begin(), starts_.end() - 1, entry);
  if (at == starts_.end() - 1 || *at != entry) {
    failed_ = true;  // not a CALL target: cannot happen, but then no proof
    return 0;
  }
  return static_cast<std::uint32_t>(at - starts_.begin());
}

void frame_proof::access(std::uint32_t p, std::int64_t level, std::int64_t offset) {
  auto used = static_cast<std::uint64_t>(offset);
  if (level == 0) procedures_[p].used_here = std::max(procedures_[p].used_here, used);
  if (level == 1) procedures_[p].used_out = std::max(procedures_[p].used_out, used);
}

void frame_proof::enter(std::uint32_t p, std::uint32_t depth) {
  std::uint32_t& at = procedures_[p].depth;
  // UINT32_MAX: deeper than the analysis keeps apart.
  if (depth == UINT32_MAX || (at != UINT32_MAX && at != depth)) depths_fixed_ = false;
  at = depth;
}

void frame_proof::call(std::uint32_t caller, std::uint32_t callee, std::int64_t level, std::int64_t count) {
  procedure& c = procedures_[callee];
  c.least_count = std::min(c.least_count, static_cast<std::uint64_t>(count));
  calls_.push_back({caller, callee, level});
}

// Each procedure's link_bound: the least, over every chain of level-1
// CALLs back to a CALL that fixes it, of the count so fixed. Fixed counts
// are taken smallest first, so the first one to reach a procedure is its
// least.
void frame_proof::bound_links() {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> fixed;  // (count, callee)
  std::vector<std::vector<std::uint32_t>> passes_on(procedures_.size());
  for (const call_edge& c : calls_) {
    if (c.caller == 0) continue;  // from the root, every level reaches the root
    if (c.level == 1)
      passes_on[c.caller].push_back(c.callee);
    else
      fixed.push_back({c.level == 0 ? procedures_[c.caller].least_count : 0, c.callee});
  }
  std::sort(fixed.begin(), fixed.end());
  std::vector<bool> done(procedures_.size());
  std::vector<std::uint32_t> next;
  for (auto [count, first] : fixed) {
    next.assign(1, first);
    while (!next.empty()) {
      std::uint32_t p = next.back();
      next.pop_back();
      if (done[p]) continue;
      done[p] = true;
      procedures_[p].link_bound = count;
      next.insert(next.end(), passes_on[p].begin(), passes_on[p].end());
    }
  }
}

bool frame_proof::holds() {
  // A CALL to the first instruction would run the root's code in another frame.
  if (failed_ || procedures_[0].least_count != UINT64_MAX) return false;
  bound_links();
  for (std::size_t p = 1; p < procedures_.size(); ++p) {
    const procedure& q = procedures_[p];
    if (q.used_here > q.least_count || q.used_out > q.link_bound) return false;
  }
  return true;
}
