// kelc-basic: the reduced grammar (constants, variables and one statement,
// all at one level), its names in one table as in kelc-proc.
#include "driver/compilers.h"
#include "kelc-basic/grammar.h"
#include "kelc-proc/flat_table.h"

const compiler kelc_basic_compiler{&basic_tables, &flat_table};
