/*
 * Finds the grouping traps in a document's description and turns them into warning diagnostics, up
 * to a limit.
 */
#include "lsp/grouping_warnings.h"

#include "describe/grouping.h"
#include "lsp/params.h"

namespace {

constexpr int warning_severity = 2;

json warning(const document& d, const grouping_trap& trap) {
  return {{"range", range_json(d, trap.expression)},
          {"severity", warning_severity},
          {"source", "kel-lsp"},
          {"code", "grouping"},
          {"message", trap_words(trap, d.text) + ": all operators have one priority and group to the right"}};
}

}  // namespace

json grouping_warnings(const document& d, std::size_t most, std::size_t& all) {
  json found = json::array();
  // Works from diagnosed(), so asking for warnings does not bring about the costlier whole
  // description.
  std::vector<grouping_trap> traps = grouping_traps(d.diagnosed().description, d.text);
  all = traps.size();
  for (std::size_t i = 0; i < traps.size() && i < most; ++i) found.push_back(warning(d, traps[i]));
  return found;
}
