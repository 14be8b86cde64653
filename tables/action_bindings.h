// Binds translation actions to productions by the productions' texts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frontend/grammar.h"
#include "translation/bindings.h"

struct resolved_actions {
  // By rule number (entry 0 unused): the action's name, empty for none.
  std::vector<std::string> names;
  // Empty, or what is wrong with the bindings.
  std::string error;
};

// Every production but the first ("$accept: ...") must be bound exactly
// once, by its text as the grammar writes it.
resolved_actions resolve_actions(const grammar_text& grammar, std::span<const action_binding> bindings);
