// kelc-proc: the full language, with kelc's actions over one name table
// for the whole program.
#include "driver/compilers.h"
#include "frontend/full_tables.h"
#include "kelc-proc/flat_table.h"

const compiler kelc_proc_compiler{&full_tables, &flat_table};
