/*
 * Turns declarations and lookups into calls on the chosen table, adding the current level and
 * building each entry. A table must be chosen before the first of them, since only the reset
 * tolerates none.
 */
#include "translation/name_table.h"

#include <string>

#include "translation/constant.h"
#include "translation/levels.h"
#include "translation/recording.h"

namespace {

const name_table* table = nullptr;

}  // namespace

void use_name_table(const name_table& chosen) { table = &chosen; }

bool declare_constant(symbol name, symbol digits) {
  std::string operand = constant_operand(symbol_text(digits));
  return table->declare(level, name, recorded({const_info(), intern(operand)}));
}

bool declare_variable(symbol name) {
  // A duplicate takes no number: count only once the name is in.
  if (!table->declare(level, name, recorded({var_info(variable_count(level) + 1, level)}))) return false;
  count_variable();
  return true;
}

void enter_procedure() {
  enter_level();
  // The level is already the deeper one here, so the table opens the procedure's own block.
  table->block_begins(level);
}

bool declare_procedure(symbol name) {
  // The body's level is still current, hence level - 1 for the declaring block. The variable count
  // is read now: after two variables the entry holds 2, so this must follow them and precede
  // leave_procedure.
  return table->declare(level - 1, name, recorded({proc_info(variable_count(level), level - 1)}));
}

void leave_procedure() { leave_level(); }

const name_entry* lookup(symbol name) { return table->lookup(level, name); }

std::size_t visible_names(visible_window window, std::vector<visible_name>& into) {
  return table->list_visible(level, window, into);
}

void reset_names() {
  if (table != nullptr) table->reset();
  reset_levels();
}
