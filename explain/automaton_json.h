// The automaton of a grammar as JSON, for the playground's compiler view:
// the report's header lines (explain/automaton_report.h) and, by state,
// the lines of its part of the report.
#pragma once

#include <string>

#include "explain/automaton.h"

std::string automaton_json(const automaton& a, const std::string& title);
