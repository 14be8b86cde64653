// The reduced grammar of kelc-basic: no header, no procedures.
#pragma once

#include "frontend/grammar.h"

const grammar_text& basic_grammar();
