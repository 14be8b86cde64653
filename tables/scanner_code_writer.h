// Writes the scanner's automaton as C++ code: the function scan_token of
// frontend/scanner_code.h, with one labelled block per state that switches
// on the next byte. Used by kelc-tables at build time.
#pragma once

#include <ostream>
#include <span>

#include "frontend/dfa.h"
#include "frontend/scanner_rules.h"

void write_scanner_code(std::ostream& out, const dfa& automaton, std::span<const scanner_rule> rules);
