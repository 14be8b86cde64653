// Generated labels: "a" and a number from one counter for the whole run.
#pragma once

#include <cstdint>

extern std::int32_t jumplabel_counter;  // next label number, from 1

// Takes `count` consecutive label numbers and returns the first.
std::int32_t take_labels(int count);

// The counter back at 1, as at start.
void reset_labels();
