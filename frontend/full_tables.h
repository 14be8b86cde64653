// The parse tables and actions of the full language (kelc and kelc-proc),
// derived at build time from frontend/full_grammar.cpp and
// translation/full_bindings.cpp.
#pragma once

#include "frontend/grammar.h"

extern const parse_tables full_tables;
