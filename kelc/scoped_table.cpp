// kelc's name table: one table per static level. Inner declarations hide
// outer ones, and a procedure's names are dropped when the next procedure
// at the same depth begins.
#include <algorithm>
#include <vector>

#include "frontend/driver.h"
#include "kelc/name_map.h"
#include "kelc/name_table.h"
#include "target/constant.h"

namespace {

// symbol_table: the names of the block most recently begun at each level.
std::vector<name_map> symbol_table;

name_map& names_at(std::int32_t at) {
  size_t index = static_cast<size_t>(at);
  if (index >= symbol_table.size()) symbol_table.resize(index + 1);
  return symbol_table[index];
}

}  // namespace

bool declare_constant(std::string_view name, std::string_view digits) {
  return enter_name(names_at(level), name, {const_info(constant_value(digits)), constant_operand(digits)});
}

bool declare_variable(std::string_view name) {
  // A duplicate takes no number: count only once the name is in.
  if (!enter_name(names_at(level), name, {var_info(variable_count(level) + 1, level), {}})) return false;
  count_variable();
  return true;
}

void enter_procedure() {
  enter_level();
  names_at(level).clear();
}

bool declare_procedure(std::string_view name) {
  return enter_name(names_at(level - 1), name, {proc_info(variable_count(level), level - 1), {}});
}

const name_entry* lookup(std::string_view name) {
  for (std::int32_t at = std::min<std::int32_t>(level, static_cast<std::int32_t>(symbol_table.size()) - 1);
       at >= 0; --at) {
    if (const name_entry* found = find_name(symbol_table[static_cast<size_t>(at)], name)) return found;
  }
  return nullptr;
}

void reset_translation() {
  symbol_table.clear();
  reset_levels();
}
