// What each token's value starts with as the parser shifts it. Inline:
// the parse engines run it on every shift, each with a token known where
// it is written in, so that only what that token does is left.
#pragma once

#include "assembly/instructions.h"
#include "translation/actions.h"
#include "translation/recording.h"

// Every token marks where the code behind it begins, so every construct
// knows where its own code begins ($$ = $1 passes the mark on). The
// keywords of the control statements reserve the lines that belong
// between their parts, which the statement's action fills in:
//   WHILE: the label in front of the condition
//   DO, THEN: the jump behind the condition
//   ELSE: the jump over the else part, and the label in front of it
inline void token_value(int token, value& shifted) {
  shifted.mark = code_end();
  switch (token) {
    case WHILE: return emit_label_slot(origin(shifted), label_use::label);
    case DO:
    case THEN: return emit_label_slot(origin(shifted), label_use::jfalse);
    case ELSE:
      emit_label_slot(origin(shifted), label_use::jmp);
      return emit_label_slot(origin(shifted), label_use::label);
    default: return;
  }
}
