// kelc-basic: the reduced grammar (constants, variables and one statement,
// all at one level), its names in one table as in kelc-proc.
#include "driver/compilers.h"
#include "frontend/parse_tables.h"
#include "translation/flat_table.h"

const compiler kelc_basic_compiler{"kelc-basic", &basic_tables, basic_grammar, &flat_table, table_layout::one_table};
