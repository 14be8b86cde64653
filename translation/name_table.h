// The names of a program: the operations the actions declare and look up
// names with, over the table the program chose in its description. There
// are two tables: kelc keeps one per static level (kelc/scoped_table.cpp);
// kelc-proc and kelc-basic keep one for the whole program
// (translation/flat_table.cpp). Both keep a name's entries by its symbol, so
// that finding one costs a few loads however many names there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/symbols.h"
#include "translation/name_entry.h"

// A name the table holds where a lookup at some level reaches it: its
// entry, the level it was declared at, and whether a lookup there finds
// another entry of the name instead (one declared deeper hides it).
struct visible_name {
  std::int32_t level = 0;
  symbol name = no_symbol;
  const name_entry* entry = nullptr;  // valid until the next declaration
  bool hidden = false;
};

// How much of a long list of names to give: all of it if it holds at most
// `whole`; else its first `head` and its last `tail`.
struct visible_window {
  std::size_t whole = static_cast<std::size_t>(-1);
  std::size_t head = 0;
  std::size_t tail = 0;
};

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
  // Appends to `into` what a lookup at level `at` can reach, in the
  // table's order (kelc's: by level, outermost first, each level's names
  // as declared; the one table's: by symbol), of it what `window` asks
  // for, and returns how many names there are in all. The recording
  // build's only: the compilers as shipped keep no list to give.
  std::size_t (*list_visible)(std::int32_t at, visible_window window, std::vector<visible_name>& into);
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

// What a lookup at the level being read can reach (name_table::list_visible).
std::size_t visible_names(visible_window window, std::vector<visible_name>& into);

// The table in use emptied and the levels as at start; for harnesses that
// compile several sources in one process.
void reset_names();
