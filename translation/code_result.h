// How an action leaves a code as its result.
#pragma once

#include "frontend/semantic_value.h"
#include "target/code.h"

// The result carries `c` and no text.
inline void set_code(semantic_value& result, code c) {
  result.text.clear();
  result.code = c;
}
