// The names of a program: the operations the actions declare and look up
// names with, over the table the program chose in its description. There
// are two tables: kelc keeps one per static level (kelc/scoped_table.cpp);
// kelc-proc and kelc-basic keep one for the whole program
// (kelc-proc/flat_table.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "translation/name_entry.h"
#include "translation/name_map.h"

// What tells the tables apart; the declarations themselves are the same.
struct name_table {
  // The map a declaration made at level `at` enters.
  name_map& (*names_at)(std::int32_t at);
  // A procedure's block begins at level `at`: its own declarations follow.
  void (*block_begins)(std::int32_t at);
  // The entry a use of the name at level `at` refers to, or null.
  const name_entry* (*lookup)(std::int32_t at, std::string_view name);
  // Empty, as at start.
  void (*reset)();
};

// The table the operations below run over, until another is chosen.
void use_name_table(const name_table& table);

// False, changing nothing, if the name is a duplicate.
bool declare_constant(std::string_view name, std::string_view digits);
bool declare_variable(std::string_view name);
// Called after `proc name ;`: one level deeper, counted from 1 again.
void enter_procedure();
// Enters the procedure being read, in the block that declares it.
bool declare_procedure(std::string_view name);
void leave_procedure();
// The entry a use of the name refers to, or null.
const name_entry* lookup(std::string_view name);

// The table in use emptied and the levels as at start; for harnesses that
// compile several sources in one process.
void reset_names();
