// The name-table operations the translation of kelc and kelc-proc performs.
// Each program links its own table: kelc one table per static level,
// kelc-proc one table for the whole program.
#pragma once

#include <cstdint>
#include <string_view>

#include "kelc/id_info.h"

extern std::int32_t level;  // the current static level, 0 at start

// Called after `in/out`: the header's variables are counted from 1.
void begin_header();
// Called after the header's `;`: level 1, the main block.
void begin_main();
// False, changing nothing, if the name is a duplicate.
bool declare_constant(std::string_view name, std::string_view digits);
bool declare_variable(std::string_view name);
// Called after `proc name ;`: one level deeper, counted from 1 again.
void enter_procedure();
// Enters the procedure being read, in the block that declares it.
bool declare_procedure(std::string_view name);
void leave_procedure();
// The entry a use of the name refers to, or null.
const name_entry* lookup(std::string_view name);

// Variables declared in the block being read at `at` (0 if none).
std::int32_t variable_count(std::int32_t at);
// Counts one more variable at the current level and returns its offset.
std::int32_t count_variable();
// One level deeper, its variables counted from 1 again: the part of
// enter_procedure both tables share.
void enter_level();

// Level 0 and no counts, as at start; for harnesses.
void reset_levels();
