// A proof, made once at load, that every LOAD and STO of the current frame
// or of the frame one static link out (the two forms the compilers write
// for nearly every variable) addresses a variable inside that frame. A
// program with the proof runs in a loop without those offset checks.
//
// The code is split into procedures: what each CALL target reaches without
// another CALL (the root's from instruction 0). For each procedure, the
// largest offset it uses in its own frame must not exceed the least count
// any CALL gives it, and the largest it uses one link out must not exceed
// the least count that frame can have. That least count comes from the
// callers: a CALL at level 0 links to the caller's frame (its least
// count), at level 1 to the caller's own link frame (the caller's bound,
// passed on), and at a greater level to a frame not followed here (no
// bound). Accesses that reach the root frame need no proof: the root is
// made with at least root_variables_used() variables, which counts them.
//
// The proof gives up (the checks stay) when two procedures share code.
// It needs a word per instruction, `scratch`, taken over from the caller
// (the analysis hands over its own, so no fresh memory is touched).
#pragma once

#include <cstdint>
#include <vector>

class program;

bool frames_fit(const program& code, std::vector<std::uint32_t> scratch);
