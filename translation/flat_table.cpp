// The name table of kelc-proc and kelc-basic: one table for every name of
// the program. A name is declared once in the whole program and stays
// visible to the end.
#include "translation/flat_table.h"

#include <vector>

namespace {

struct slot {
  bool declared = false;
  name_entry entry;
};

// By symbol: its entry, if it has been declared.
std::vector<slot> names;

bool declare(std::int32_t, symbol name, const name_entry& entry) {
  if (name >= names.size()) names.resize(symbol_limit());
  if (names[name].declared) return false;
  names[name] = {true, entry};
  return true;
}

void block_begins(std::int32_t) {}

const name_entry* lookup(std::int32_t, symbol name) {
  return name < names.size() && names[name].declared ? &names[name].entry : nullptr;
}

void reset() { names.clear(); }

}  // namespace

const name_table flat_table{declare, block_begins, lookup, reset};
