// The memory one source's test may take (kelrun --test --max-memory): a
// limit on the address space of the child that compiles and runs it, so
// that a submission that recurses with many locals fails its cases
// instead of taking the machine's memory.
#pragma once

#include <cstdint>

// Whether this build can limit a child's memory: a build with
// AddressSanitizer reserves more address space than any limit allows.
bool memory_can_be_limited();

// Limits this process's address space to `bytes`; false when it cannot.
bool limit_memory(std::uint64_t bytes);
