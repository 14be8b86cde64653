// The name table of kelc-proc and kelc-basic: one table for every name of
// the program. A name is declared once in the whole program and stays
// visible to the end.
#include "translation/flat_table.h"

#include <iterator>
#include <set>
#include <vector>

#include "assembly/recording_build.h"

namespace {

struct slot {
  bool declared = false;
  name_entry entry;
};

// By symbol: its entry, if it has been declared.
std::vector<slot> names;
// The recording build's: the declared symbols in order, so that a list of
// the first and the last of them costs their number only.
std::set<symbol> declared;

bool declare(std::int32_t, symbol name, const name_entry& entry) {
  if (name >= names.size()) names.resize(symbol_limit());
  if (names[name].declared) return false;
  names[name] = {true, entry};
  if constexpr (recording_build) declared.insert(name);
  return true;
}

void block_begins(std::int32_t) {}

const name_entry* lookup(std::int32_t, symbol name) {
  return name < names.size() && names[name].declared ? &names[name].entry : nullptr;
}

void reset() {
  names.clear();
  declared.clear();
}

std::size_t list_visible(std::int32_t, visible_window window, std::vector<visible_name>& into) {
  auto add = [&](symbol name) { into.push_back({0, name, &names[name].entry, false}); };
  if (declared.size() <= window.whole) {
    for (symbol name : declared) add(name);
    return declared.size();
  }
  auto at = declared.begin();
  for (std::size_t i = 0; i < window.head && at != declared.end(); ++i, ++at) add(*at);
  auto last = declared.end();
  for (std::size_t i = 0; i < window.tail && last != at; ++i) --last;
  for (; last != declared.end(); ++last) add(*last);
  return declared.size();
}

}  // namespace

const name_table flat_table{declare, block_begins, lookup, reset, list_visible};
