#include "translation/levels.h"

#include <cstddef>
#include <vector>

std::int32_t level = 0;

namespace {

// local_vars: variables declared at each level in the block being read
// there. Levels never go below 0.
std::vector<std::int32_t> local_vars;

std::int32_t& count_at(std::int32_t at) {
  std::size_t index = static_cast<size_t>(at);
  if (index >= local_vars.size()) local_vars.resize(index + 1, 0);
  return local_vars[index];
}

}  // namespace

void begin_header() { count_at(0) = 0; }

void begin_main() { level = 1; }

void enter_level() {
  ++level;
  count_at(level) = 0;
}

void leave_level() { --level; }

std::int32_t variable_count(std::int32_t at) { return count_at(at); }

std::int32_t count_variable() { return ++count_at(level); }

void reset_levels() {
  level = 0;
  local_vars.clear();
}
