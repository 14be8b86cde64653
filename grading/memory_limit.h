// The memory one source's test may take (kelrun --test --max-memory): a
// limit on the address space of the child that compiles and runs it, so
// that a submission that recurses with many locals fails its cases
// instead of taking the machine's memory.
#pragma once

#include <cstdint>

// Whether this build can limit a child's memory: a build with
// AddressSanitizer reserves more address space than any limit allows.
bool memory_can_be_limited();

// Lets this process take at most `bytes` more address space than it has
// now (a child holds its parent's cases already); false when it cannot.
bool limit_memory(std::uint64_t bytes);
