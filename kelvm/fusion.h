// Fused runs for the fast loop: a run of instructions that no label splits,
// of a shape the compilers write again and again, becomes one word that
// does the work of all of them (the FUSED rows of kelvm/words.def). The
// first word of the run changes its operation and keeps its operand; the
// words after it stay as they are, so that jumps, the exact stepper and
// program::at still find every instruction as written.
#pragma once

class program;

// Fuses the runs of a verified program.
void fuse(program& code);
