// kelc: the full grammar, translated with one name table per level.
#include "frontend/driver.h"
#include "frontend/full_grammar.h"
#include "kelc/actions.h"

void setup_compiler() {
  static const parse_tables tables = build_parse_tables(full_grammar());
  set_translation(tables, translate);
}
