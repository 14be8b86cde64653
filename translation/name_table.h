// The names of a program: the operations the actions declare and look up
// names with, over the table the program chose in its description. There
// are two tables: kelc keeps one per static level (kelc/scoped_table.cpp);
// kelc-proc and kelc-basic keep one for the whole program
// (translation/flat_table.cpp). Both keep a name's entries by its symbol, so
// that finding one costs a few loads however many names there are.
#pragma once

#include <cstdint>

#include "frontend/symbols.h"
#include "translation/name_entry.h"

// What tells the tables apart; the declarations themselves are the same.
struct name_table {
  // Enters a declaration made at level `at`; false, changing nothing, if
  // it is a duplicate there.
  bool (*declare)(std::int32_t at, symbol name, const name_entry& entry);
  // A procedure's block begins at level `at`: its own declarations follow.
  void (*block_begins)(std::int32_t at);
  // The entry a use of the name at level `at` refers to, or null.
  const name_entry* (*lookup)(std::int32_t at, symbol name);
  // Empty, as at start.
  void (*reset)();
};

// The table the operations below run over, until another is chosen.
void use_name_table(const name_table& table);

// False, changing nothing, if the name is a duplicate.
bool declare_constant(symbol name, symbol digits);
bool declare_variable(symbol name);
// Called after `proc name ;`: one level deeper, counted from 1 again.
void enter_procedure();
// Enters the procedure being read, in the block that declares it.
bool declare_procedure(symbol name);
void leave_procedure();
// The entry a use of the name refers to, or null.
const name_entry* lookup(symbol name);

// The table in use emptied and the levels as at start; for harnesses that
// compile several sources in one process.
void reset_names();
