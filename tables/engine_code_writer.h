// Writes a grammar's parse engine as C++ code, from its tables.
#pragma once

#include <ostream>
#include <string>

#include "frontend/grammar.h"
#include "tables/parse_table_builder.h"

// The function template `<name>_parser<bound>()` (see
// frontend/parse_engine.h), which runs the tables `<name>_tables` as
// `tables` describe them: one block of code per state. Aborts on tables it
// cannot write: the grammars are ours, not user input.
void write_engine_code(std::ostream& out, const parse_table_data& tables, const grammar_text& grammar,
                       const std::string& name);
