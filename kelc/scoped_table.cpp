// kelc's name table: one table per static level. Inner declarations hide
// outer ones, and a procedure's names are dropped when the next procedure
// at the same depth begins.
#include "kelc/scoped_table.h"

#include <algorithm>
#include <vector>

namespace {

// symbol_table: the names of the block most recently begun at each level.
std::vector<name_map> symbol_table;

name_map& names_at(std::int32_t at) {
  size_t index = static_cast<size_t>(at);
  if (index >= symbol_table.size()) symbol_table.resize(index + 1);
  return symbol_table[index];
}

void block_begins(std::int32_t at) { names_at(at).clear(); }

// The innermost declaration visible at `at`.
const name_entry* lookup(std::int32_t at, std::string_view name) {
  for (at = std::min<std::int32_t>(at, static_cast<std::int32_t>(symbol_table.size()) - 1); at >= 0; --at) {
    if (const name_entry* found = find_name(symbol_table[static_cast<size_t>(at)], name)) return found;
  }
  return nullptr;
}

void reset() { symbol_table.clear(); }

}  // namespace

const name_table scoped_table{names_at, block_begins, lookup, reset};
