// What a learner reads for a place in a construct: for an item of the
// grammars' automata (a production with a dot after the symbols read so
// far), the words that say what was being read there ("in an if
// statement, after its condition"). Kept beside the grammars as data, one
// row per production and dot, for the note kelrun, the language server
// and the playground add under a syntax error (explain/syntax_note.h).
#pragma once

#include <string>
#include <string_view>

// The words for `production` (as frontend/grammar.cpp writes it) with
// `dot` symbols read; null for an item without words. An action point
// ($@1 .. $@6) is matched without its number, which differs between the
// two grammars.
const char* item_words(std::string_view production, int dot);

// The production with the numbers of its action points left out, as the
// rows are keyed: the same text for the same production of either grammar.
std::string unnumbered_production(std::string_view production);
