// kelc and kelc-proc: the full grammar with kelc's actions; each program
// links its own name table.
#include "frontend/driver.h"
#include "frontend/generated_tables.h"
#include "kelc/actions.h"

void setup_compiler() { set_translation(full_parse_tables(), translate); }
