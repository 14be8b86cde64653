// The name table of kelc-proc and kelc-basic: one table for every name of
// the program. A name is declared once in the whole program and stays
// visible to the end.
#include "kelc-proc/flat_table.h"

namespace {

name_map symbol_table;

name_map& names_at(std::int32_t) { return symbol_table; }

void block_begins(std::int32_t) {}

const name_entry* lookup(std::int32_t, std::string_view name) { return find_name(symbol_table, name); }

void reset() { symbol_table.clear(); }

}  // namespace

const name_table flat_table{names_at, block_begins, lookup, reset};
