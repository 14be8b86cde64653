// The name table of kelc-proc and kelc-basic: one for the whole program.
#pragma once

#include "translation/name_table.h"

extern const name_table flat_table;
