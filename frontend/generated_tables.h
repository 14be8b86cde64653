// Tables the build derives from the grammars and the scanner rules.
#pragma once

#include "frontend/grammar.h"

const parse_tables& full_parse_tables();
