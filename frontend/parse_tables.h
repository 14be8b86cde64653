// The parse tables of a grammar as the programs read them, and the tables
// of the two grammars (frontend/grammar.h) with the translation's actions
// bound to their productions, written by the table generator at build
// time.
#pragma once

#include <cstdint>

// The tables as flat arrays, compiled into each program by the table
// generator, with the engine it writes from them as code: the engine
// follows the tables, which the syntax-error messages and the tests read.
struct parse_tables {
  int state_count;
  int terminal_count;
  int nonterminal_count;
  int accept_state;  // entered by shifting "$end": the parse is done
  const char* const* symbol_names;
  const std::int16_t* rule_lhs;      // by rule number; entry 0 unused
  const std::int16_t* rule_length;   // by rule number; entry 0 unused
  const std::int16_t* shift;         // [state * terminal_count + terminal]: target, or -1
  const std::int16_t* go;            // [state * nonterminal_count + nonterminal]
  const std::int16_t* default_rule;  // per state: taken for every terminal not shifted; 0 none
  const std::uint8_t* reads;         // per state: 1 if it shifts anything, so needs a token
  int (*parse)();                    // the engine, its actions bound; null if built at run time

  int shift_target(int state, int terminal) const { return shift[state * terminal_count + terminal]; }
  int goto_state(int state, int lhs) const { return go[state * nonterminal_count + lhs - terminal_count]; }
};

extern const parse_tables full_tables;   // kelc and kelc-proc
extern const parse_tables basic_tables;  // kelc-basic
