// kelc: the full language, one name table per static level.
#include "driver/compilers.h"
#include "frontend/parse_tables.h"
#include "kelc/scoped_table.h"

const compiler kelc_compiler{"kelc", &full_tables, full_grammar, &scoped_table, table_layout::per_level};
