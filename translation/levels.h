// The static level being read and the variables counted at each level.
#pragma once

#include <cstdint>

extern std::int32_t level;  // the current static level, 0 at start

// After `in/out`: the header's variables are counted from 1.
void begin_header();
// After the header's `;`: level 1, the main block.
void begin_main();
// One level deeper, its variables counted from 1 again.
void enter_level();
// Back to the enclosing level.
void leave_level();

// Variables declared in the block being read at `at` (0 if none).
std::int32_t variable_count(std::int32_t at);
// Counts one more variable at the current level and returns its offset.
std::int32_t count_variable();

// Level 0 and no counts, as at start.
void reset_levels();
