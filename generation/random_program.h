// Random programs from the grammar of a compiler, mostly valid: names are
// declared before they are used, each once (so that kelc's levels and
// kelc-proc's one table both take them), and a use now and then is of a
// name not declared or of the wrong kind, so that messages are drawn in
// all sorts of places. Sizes are modest: most are under 100 lines.
#pragma once

#include <string>

#include "generation/program_text.h"
#include "generation/random.h"

struct random_program_shape {
  bool procedures = true;        // the full language (kelc, kelc-proc); false: kelc-basic's
  unsigned mistake_percent = 3;  // a use of a name not declared or of the wrong kind
  unsigned size = 12;            // about the number of statements
};

std::string random_program(random_source& random, const random_program_shape& shape, const text_style& style);
