// Names and numbers as symbols: each distinct text is kept once, and a
// token carries a small number instead of a copy of its text. Symbols
// compare and index in constant time; the name tables keep each name's
// bindings by its symbol.
#pragma once

#include <cstdint>
#include <string_view>

using symbol = std::uint32_t;

constexpr symbol no_symbol = 0;  // no text; real symbols count from 1

// The symbol of `text`, made on first sight.
symbol intern(std::string_view text);

// The text of a symbol. Valid until the next intern.
std::string_view symbol_text(symbol s);

// One more than the highest symbol made so far.
symbol symbol_limit();

// No symbols, as at start; for harnesses that compile several sources.
void reset_symbols();
