// kelc-proc: the full language, with kelc's actions over one name table
// for the whole program.
#include "driver/compilers.h"
#include "frontend/parse_tables.h"
#include "translation/flat_table.h"

const compiler kelc_proc_compiler{"kelc-proc", &full_tables, full_grammar, &flat_table, table_layout::one_table};
