// Programs that check a compiler against the reference. The same
// (chosen, seed, count) gives the same programs on every machine: the
// generator has its own random numbers and no std:: distributions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/compilers.h"
#include "generation/generated_program.h"

std::vector<generated_program> generate_programs(const compiler& chosen, std::uint64_t seed, std::size_t count);
