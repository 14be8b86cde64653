// kelc's name table: one table per static level.
#pragma once

#include "translation/name_table.h"

extern const name_table scoped_table;
