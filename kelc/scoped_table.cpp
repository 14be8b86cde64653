// kelc's name table: one table per static level. Inner declarations hide
// outer ones, and a procedure's names are dropped when the next procedure
// at the same depth begins.
//
// Kept by name rather than by level: each symbol has a short list of its
// bindings, each made at a level in one block. Every block begun gets a
// new number, and a binding holds while the block it was made in is the
// one most recently begun at its level. A lookup walks the name's list,
// which seldom holds more than one binding, and drops the dead ones.
#include "kelc/scoped_table.h"

#include <algorithm>
#include <vector>

#include "assembly/recording_build.h"

namespace {

struct binding {
  std::int32_t level;
  std::uint32_t block;
  std::uint32_t next;  // the name's next binding; 0 ends the list
  name_entry entry;
};

std::vector<binding> bindings(1);        // entry 0 unused
std::vector<std::uint32_t> first;        // by symbol: its newest binding
std::vector<std::uint32_t> block_begun;  // by level: the block begun there last
std::uint32_t blocks = 0;
// The recording build's: by level, the live bindings made there, as made
// (a block begun there ends all of them), so that what is visible is
// listed without walking the dead ones.
struct made {
  symbol name;
  std::uint32_t binding;
};
std::vector<std::vector<made>> live_at;

std::uint32_t& block_at(std::int32_t at) {
  std::size_t index = static_cast<std::size_t>(at);
  if (index >= block_begun.size()) block_begun.resize(index + 1, 0);
  return block_begun[index];
}

// Bindings are only made through block_at, so their levels are in range.
bool live(const binding& b) { return b.block == block_begun[static_cast<std::size_t>(b.level)]; }

// Calls `visit` with each live binding of the name, unlinking the dead
// ones on the way: once dead, a binding stays dead.
template <typename visitor>
void each_live(symbol name, visitor visit) {
  if (name >= first.size()) return;
  std::uint32_t* link = &first[name];
  while (*link != 0) {
    binding& b = bindings[*link];
    if (!live(b)) {
      *link = b.next;
      continue;
    }
    visit(b);
    link = &b.next;
  }
}

bool declare(std::int32_t at, symbol name, const name_entry& entry) {
  bool duplicate = false;
  each_live(name, [&](const binding& b) { duplicate = duplicate || b.level == at; });
  if (duplicate) return false;
  if (name >= first.size()) first.resize(symbol_limit(), 0);
  bindings.push_back({at, block_at(at), first[name], entry});
  first[name] = static_cast<std::uint32_t>(bindings.size() - 1);
  if constexpr (recording_build) {
    if (static_cast<std::size_t>(at) >= live_at.size()) live_at.resize(static_cast<std::size_t>(at) + 1);
    live_at[static_cast<std::size_t>(at)].push_back({name, first[name]});
  }
  return true;
}

void block_begins(std::int32_t at) {
  block_at(at) = ++blocks;
  if constexpr (recording_build)
    if (static_cast<std::size_t>(at) < live_at.size()) live_at[static_cast<std::size_t>(at)].clear();
}

// The innermost binding visible at `at`. Most uses find it first in the
// name's list: live, visible, and either made at `at` itself (nothing is
// deeper) or the name's only binding. Only the others walk the list.
const name_entry* lookup(std::int32_t at, symbol name) {
  if (name < first.size() && first[name] != 0) {
    const binding& newest = bindings[first[name]];
    if (newest.level <= at && (newest.level == at || newest.next == 0) && live(newest)) return &newest.entry;
  }
  const binding* found = nullptr;
  each_live(name, [&](const binding& b) {
    if (b.level <= at && (found == nullptr || b.level > found->level)) found = &b;
  });
  return found == nullptr ? nullptr : &found->entry;
}

void reset() {
  bindings.assign(1, binding{});
  first.clear();
  block_begun.clear();
  blocks = 0;
  live_at.clear();
}

std::size_t list_visible(std::int32_t at, visible_window window, std::vector<visible_name>& into) {
  std::size_t total = 0;
  std::size_t levels = std::min(live_at.size(), static_cast<std::size_t>(std::max(at, -1) + 1));
  for (std::size_t l = 0; l < levels; ++l) total += live_at[l].size();
  std::size_t listed = 0;
  for (std::size_t l = 0; l < levels; ++l) {
    for (const made& m : live_at[l]) {
      bool shown = total <= window.whole || listed < window.head || listed + window.tail >= total;
      ++listed;
      if (!shown) continue;
      const binding& b = bindings[m.binding];
      into.push_back({b.level, m.name, &b.entry, lookup(at, m.name) != &b.entry});
    }
  }
  return total;
}

}  // namespace

const name_table scoped_table{declare, block_begins, lookup, reset, list_visible};
