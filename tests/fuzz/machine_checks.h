// What the stack machine promises for any assembly text: a load error
// names a line of the text; a loaded program maps each instruction to its
// line and back, and loads alike in one piece and in 3-byte pieces; and
// under small limits it runs alike in the fast loop and by single steps
// with a trace (status, step, instruction, message, stack, variables and
// frames), and alike without a step limit when it ended within one.
// Shared by the fuzzer and the suite, which holds the examples, the seeds
// and the kept findings to it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The first broken promise, described; nullptr when all hold. The first
// root variables start as `roots`, or as small values of both signs.
const char* broken_machine_promise(std::string_view assembly, std::span<const std::int64_t> roots);
const char* broken_machine_promise(std::string_view assembly);
