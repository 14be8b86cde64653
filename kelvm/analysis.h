// What the loader works out about a program before it runs, by following
// every path from the first instruction: jumps, both ways of a JFALSE, and
// each CALL into its procedure (at static depth one more than the frame its
// level difference reaches) and on to the instruction after it.
#pragma once

#include <cstdint>

class program;

// root_used: the largest offset of a LOAD or STO that reaches the root
// frame (its level difference is at least its static depth; where paths
// disagree on the depth, the smallest counts).
// verified: every instruction is reached with one operand-stack height,
// nothing takes more than its frame pushed, RET finds its frame's part of
// the stack empty. max_height: the largest height (when verified).
// Also the longest straight run (see program::max_straight_run), and for
// verified programs the proof of frames (kelvm/frame_proof.h).
void analyse(program& code);
