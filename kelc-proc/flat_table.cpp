// kelc-proc's name table: one table for every name of the program. A name
// is declared once in the whole program and stays visible to the end.
#include "frontend/driver.h"
#include "kelc/name_map.h"
#include "kelc/name_table.h"
#include "target/constant.h"

namespace {

name_map symbol_table;

}  // namespace

bool declare_constant(std::string_view name, std::string_view digits) {
  return enter_name(symbol_table, name, {const_info(constant_value(digits)), constant_operand(digits)});
}

bool declare_variable(std::string_view name) {
  // A duplicate takes no number: count only once the name is in.
  if (!enter_name(symbol_table, name, {var_info(variable_count(level) + 1, level), {}})) return false;
  count_variable();
  return true;
}

void enter_procedure() { enter_level(); }

bool declare_procedure(std::string_view name) {
  return enter_name(symbol_table, name, {proc_info(variable_count(level), level - 1), {}});
}

const name_entry* lookup(std::string_view name) { return find_name(symbol_table, name); }

void reset_translation() {
  symbol_table.clear();
  reset_levels();
}
