// The reduced grammar of kelc-basic: no header, no procedures.
#pragma once

#include "frontend/grammar.h"

const grammar_text& basic_grammar();

// Its tables, derived at build time.
const parse_tables& basic_parse_tables();
