#include "translation/name_table.h"

#include "translation/constant.h"
#include "translation/levels.h"

namespace {

const name_table* table = nullptr;

}  // namespace

void use_name_table(const name_table& chosen) { table = &chosen; }

bool declare_constant(std::string_view name, std::string_view digits) {
  return enter_name(table->names_at(level), name, {const_info(), constant_operand(digits)});
}

bool declare_variable(std::string_view name) {
  // A duplicate takes no number: count only once the name is in.
  if (!enter_name(table->names_at(level), name, {var_info(variable_count(level) + 1, level), {}})) return false;
  count_variable();
  return true;
}

void enter_procedure() {
  enter_level();
  table->block_begins(level);
}

bool declare_procedure(std::string_view name) {
  return enter_name(table->names_at(level - 1), name, {proc_info(variable_count(level), level - 1), {}});
}

void leave_procedure() { leave_level(); }

const name_entry* lookup(std::string_view name) { return table->lookup(level, name); }

void reset_names() {
  if (table != nullptr) table->reset();
  reset_levels();
}
