// A proof, made during the load's analysis, that every LOAD and STO of the
// current frame or of the frame one static link out (the two forms the
// compilers write for nearly every variable) addresses a variable inside
// that frame. A program with the proof runs in a loop without those
// offset checks.
//
// The code is split by address into procedures: each CALL target starts
// one, which runs up to the next (the root's from instruction 0). The
// analysis reports every instruction it reaches with the procedure it
// reached it in, every access and every CALL; reaching an instruction
// outside the procedure (code shared between two, or run into from the one
// before) gives the proof up, and the checks stay. For each procedure, the
// largest offset it uses in its own frame must not exceed the least count
// any CALL gives it, and the largest it uses one link out must not exceed
// the least count that frame can have. That least count comes from the
// callers: a CALL at level 0 links to the caller's frame (its least count),
// at level 1 to the caller's own link frame (the caller's bound, passed
// on), and at a greater level to a frame not followed here (no bound).
// Accesses that reach the root frame need no proof: the root is made with
// at least root_variables_used() variables, which counts them.
//
// It also tells whether each procedure runs at one static depth (every
// CALL of it links to a frame of the same depth), as the compilers'
// nesting of procedures always gives; then a LOAD or STO whose level
// difference reaches the root from one instruction does so every time.
//
// It costs a few compares an instruction, and memory by procedure and
// CALL, not by instruction, so that loading a large program stays fast.
#pragma once

#include <cstdint>
#include <vector>

class program;

class frame_proof {
 public:
  explicit frame_proof(const program& code);

  // The procedure that starts at `entry`, a CALL target or 0.
  std::uint32_t procedure_at(std::uint32_t entry);
  // Instruction `pc` is reached in procedure p.
  void reach(std::uint32_t p, std::uint32_t pc) {
    if (pc < starts_[p] || pc >= starts_[p + 1]) failed_ = true;
  }
  // A LOAD or STO in procedure p.
  void access(std::uint32_t p, std::int64_t level, std::int64_t offset);
  // Procedure p is entered at static depth `depth` (UINT32_MAX: one too
  // deep to tell apart from others).
  void enter(std::uint32_t p, std::uint32_t depth);
  // A CALL in procedure `caller`.
  void call(std::uint32_t caller, std::uint32_t callee, std::int64_t level, std::int64_t count);

  // Whether it holds, once the analysis has reached everything.
  bool holds();
  // Whether every procedure was entered at one static depth, and every
  // instruction reached only in its own procedure (so at that depth).
  bool depths_fixed() const { return depths_fixed_ && !failed_; }

 private:
  struct procedure {
    std::uint64_t least_count = UINT64_MAX;  // over the CALLs that make its frames
    std::uint64_t link_bound = UINT64_MAX;   // least count of the frame one link out
    std::uint64_t used_here = 0;             // largest offset in its own frame
    std::uint64_t used_out = 0;              // largest offset one link out
    std::uint32_t depth = UINT32_MAX;        // static depth it was entered at (UINT32_MAX: not yet)
  };
  struct call_edge {
    std::uint32_t caller, callee;
    std::int64_t level;
  };
  void bound_links();

  std::vector<std::uint32_t> starts_;  // each procedure's first instruction, then the end
  std::vector<procedure> procedures_;
  std::vector<call_edge> calls_;
  bool failed_ = false;
  bool depths_fixed_ = true;
};
