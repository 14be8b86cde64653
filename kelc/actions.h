// The translation actions of kelc, over the name-table operations; kelc-proc
// runs the same actions over its own table.
#pragma once

#include "frontend/parser.h"

void translate(int rule, semantic_value* rhs, semantic_value& result);
