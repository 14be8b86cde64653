// The notes kelrun, the language server and the playground add under a
// syntax error, which the compilers' own message keeps terse (at most four
// expected tokens, by their grammar names): where the parse was, in a
// learner's words, and every token the parser would have shifted there.
// Both come from the automaton's state where the parse stopped, which the
// compile records (describe/description.h, parse_stop): the words from
// the state's items (frontend/item_words.h), the tokens from its shifts.
//
// A few usual mistakes are plain from the scanner's and the automaton's
// state, and get a note of their own after the first: a '//' comment on
// the last line with no line feed to end it, a '/*' never closed (the
// scanner reads both as operators, and the compiler says "unexpected
// DIV"), a ';' before 'end' or 'else', '=' where ':=' goes and ':=' where
// a constant's '=' goes.
//
// The most usual of all, a ';' left out between two statements, the
// automaton does not show: its default reductions close the list of
// statements before the parse meets the next one's first token, and it
// stops in the compound statement, where only 'end' may come. So that note
// is proved by the compiler itself, as a rename is checked by compiling:
// the same source with a ';' just before the token is compiled again, and
// the note is given only if that parse gets past the token. A 'then' or
// 'do' left out before an if's or a while's statement is proved the same
// way. The compile keeps only what the diagnostics need, and is made only
// on a stop of those kinds, on a token that begins a statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "describe/description.h"
#include "driver/driver.h"
#include "explain/automaton.h"

struct syntax_note {
  source_span at;    // what it is about
  std::string text;  // what follows "note: ", without a line feed
};

// The automaton of a compiler's grammar, built once.
const automaton& automaton_of(const compiler& chosen);

// What a state reads, in a learner's words: the words of its kernel item
// with most symbols read.
std::string state_words(const automaton& a, int state);

// The terminals the state shifts, as a source writes them ("'then'", "a
// name", "the end of the file"), in the tables' order.
std::vector<std::string> shifted_tokens(const automaton& a, int state);

// The notes on the syntax error where `stop` says the parse of `source`
// stopped: the first always, then those of a usual mistake.
std::vector<syntax_note> syntax_notes(const automaton& a, const parse_stop& stop, std::string_view source);

// The same notes on a compile of `source` by `chosen`, with the one that
// another compile proves (a ';', 'then' or 'do' missing before a
// statement). Not for
// use while a compile is under way (describe/describe.h).
std::vector<syntax_note> syntax_notes(const compiler& chosen, const parse_stop& stop, std::string_view source);

// "NAME:LINE:COLUMN: note: TEXT\n", NAME the source as the user named it.
std::string note_line(std::string_view name, const syntax_note& note);
