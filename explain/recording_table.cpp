/*
 * Forwards each call to the real table first and then reports the outcome. The table's entries are
 * plain functions, so both targets sit in file-wide pointers that recording_table must set before
 * use.
 */
#include "explain/recording_table.h"

namespace {

const name_table* real = nullptr;
name_observer* observer = nullptr;

bool declare(std::int32_t at, symbol name, const name_entry& entry) {
  bool entered = real->declare(at, name, entry);
  observer->declared(at, name, entry, entered);
  return entered;
}

void block_begins(std::int32_t at) {
  real->block_begins(at);
  observer->block_began(at);
}

const name_entry* lookup(std::int32_t at, symbol name) {
  const name_entry* found = real->lookup(at, name);
  observer->looked_up(at, name, found);
  return found;
}

// Passed on without a report: name_observer has no call for it.
void reset() { real->reset(); }

const name_table recording{declare, block_begins, lookup, reset};

}  // namespace

const name_table& recording_table(const name_table& table, name_observer& watcher) {
  real = &table;
  observer = &watcher;
  return recording;
}
