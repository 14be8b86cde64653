// The steps of an explained compile as JSON, for the playground's compiler
// view and kelrun --explain=json: {"steps": [...], "status": N}. Each step
// has its line and effects as kelrun --explain writes them, its name
// effects, the scanner's line, the token read last and its place; what it
// changed is given as a change, never as the whole state again:
//
//   "kind": "read" | "shift" | "reduce" | "error" | "after" | "end"
//   "header", "line", "token", "begin", "end"
//   "effects", "names": its lines under the header, and its name effects
//   "production": the production reduced (reduce steps)
//   "pop": N, "push": [[symbol, state], ...]   the stack: N entries taken
//                                              off the top, then these
//   "code": [[at, removed, [lines]], ...]      lines of the code before it
//                                              replaced, in order, each on
//                                              the lines before the step
//   "rows": N                                  the name table's rows now
//   "table": [[row, label, kept, [items]], ...]  a row's first `kept` items
//                                              kept and these added
//   "checkpoint": {"stack": [[symbol, state], ...], "code": [lines],
//                  "table": [[label, [items]], ...]}   the whole state
//                                              after the step
//
// A member with nothing to say is left out. The first step is a
// checkpoint, and another comes once the changes since the last one
// outweigh the state (and at least 64 steps on), so that the checkpoints
// add no more than the changes themselves, and any step is rebuilt from
// the checkpoint before it by a bounded number of changes. A row shows as
// "label: item, item", or "label: (empty)".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "explain/explain_compile.h"

std::string explain_json(const compiler& c, std::string_view source);

// The same, written to `out` as it is made; returns the compiler's exit
// status.
int write_explain_json(const compiler& c, std::string_view source, std::FILE* out);
