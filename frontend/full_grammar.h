// The grammar of the full language, used by kelc and kelc-proc.
#pragma once

#include "frontend/grammar.h"

const grammar_text& full_grammar();
