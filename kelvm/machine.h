// The stack machine: runs a loaded program one instruction at a time
// (step) or as fast as it can (run), and shows its whole state between
// steps, for a debugger as much as for the command line.
//
// The machine:
// - Values are signed 64-bit integers. ADD, SUB and MULT that overflow,
//   division by zero and INT64_MIN / -1 are runtime errors; DIV truncates
//   toward zero. Comparisons, NOT, AND and OR push 1 or 0; AND and OR take
//   any non-zero value as true. JFALSE pops its value and jumps when it is 0.
// - Execution starts at instruction 0 in the root frame, which holds the
//   header variables. `CALL L d n` makes a frame of n variables, all 0,
//   whose static link is the frame d static links out from the current one
//   (the root's static link is the root itself), and goes to L; RET goes back
//   to the instruction after the CALL. `LOAD d o` and `STO d o` address
//   variable o (from 1) of the frame d static links out. A jump to 0 halts.
// - Each frame owns the part of the operand stack above the height at which
//   it was called: taking a value it did not push is an underflow, and RET
//   must find that part empty.
// - Runtime errors stop the machine (status runtime_error) before the
//   failing instruction changes anything; it does not count as a step.
//
// Nothing here throws or ends the process; every failure is a status and a
// message. The program must outlive the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kelvm/program.h"

enum class machine_status {
  running,        // can take another step
  halted,         // jumped to 0
  runtime_error,  // error_message() says why; pc() is the failing instruction
  step_limit,     // max_steps steps taken without halting; pc() is the next instruction
};

// What a runtime error is, for callers that act on it; error_message()
// says it in words.
enum class runtime_error_kind {
  none,
  variables_limit,  // max_variables
  stack_limit,      // max_stack
  stack_underflow,  // an instruction needs more values than its frame has
  outside_frame,    // LOAD or STO of a variable its frame does not have
  depth_limit,      // max_depth
  frames_limit,     // max_frames
  return_without_call,
  return_leaves_values,
  arithmetic,  // an overflow or a division by zero
  ran_past_the_end,
};

struct machine_limits {
  std::uint64_t max_steps = UINT64_MAX;    // steps before step_limit (UINT64_MAX: none)
  std::uint64_t max_depth = 1'000'000;     // calls active at once
  std::uint64_t max_stack = 1u << 24;      // operand-stack values in all frames
  std::uint64_t max_variables = 1u << 26;  // variables in all frames, the root's included
  // Calls active at once, whatever max_depth allows: a frame costs memory
  // (its record, 64 bytes) even without variables.
  std::uint64_t max_frames = 1u << 22;
};

// One frame of the chain, as inspection shows it.
struct frame_view {
  std::uint32_t entry_pc;     // the first instruction of its procedure (0 for the root)
  std::uint32_t return_pc;    // where RET goes (0 for the root)
  std::uint32_t static_link;  // index of the frame its LOAD 1 reaches (the root: itself)
  std::uint32_t depth;        // static depth: links to follow to reach the root
  std::uint64_t stack_base;   // operand-stack height when it was called
  std::span<const std::int64_t> variables;
};

class machine {
 public:
  // A machine at instruction 0 with a root frame of `root_variables`
  // variables, all 0. Too many for the limits: status runtime_error at once.
  machine(const program& code, const machine_limits& limits, std::uint64_t root_variables);

  // Sets root variable i (from 0) before running.
  void set_root_variable(std::uint64_t i, std::int64_t value);

  // Runs one instruction (or, at max_steps, turns to step_limit).
  machine_status step();
  // Runs until halt, runtime error or step limit.
  machine_status run();
  // Runs until the next instruction is `stop_pc` (without running it), or
  // the machine stops for another reason. Always takes at least one step.
  machine_status run_to(std::uint32_t stop_pc);

  // Called after every step that run() or step() takes (this slows run()
  // down to step()'s pace). Empty: no calls.
  void on_step(std::function<void(const machine&, std::uint32_t pc)> callback) { on_step_ = std::move(callback); }

  machine_status status() const { return status_; }
  std::uint32_t pc() const { return pc_; }
  std::uint32_t line() const { return code_.line_of(pc_); }
  std::uint64_t steps() const { return steps_; }
  const std::string& error_message() const { return error_; }
  runtime_error_kind error_kind() const { return error_kind_; }
  const program& code() const { return code_; }

  // The operand stack, bottom first.
  std::span<const std::int64_t> stack() const { return {stack_.data(), static_cast<std::size_t>(sp_)}; }
  // The frames of active calls, the root first and the current one last.
  std::size_t frame_count() const { return frame_top_; }
  frame_view frame(std::size_t i) const;
  std::span<const std::int64_t> root_variables() const { return frame(0).variables; }
  // The variables of the frame the root called last, as they were when it
  // returned (while it is still active: as they are now). Empty if the root
  // never called.
  std::vector<std::int64_t> main_block_variables() const;

 private:
  // What a CALL must keep to be undone, and no more: the procedure it
  // entered follows from the CALL before return_pc, and the link frame's
  // variables from its record. 64 bytes, so that the run loop finds a
  // frame's index with a shift. The run loop's CALLs leave out depth,
  // saved_display and return_pc, and note stack_base as an address, until
  // the loop leaves (complete_frames).
  struct alignas(64) frame_record {
    std::uint32_t return_pc;
    std::uint32_t link;
    std::uint32_t depth;
    std::uint32_t saved_display;
    std::uint64_t var_base;
    std::uint64_t var_count;
    std::uint64_t stack_base;
    // The run loop's own, for the frames its CALLs made (until it leaves):
    // where the RET goes, and the variables of the caller and its link.
    const std::uint32_t* resume;
    std::int64_t* caller_vars;
    std::int64_t* caller_up;
  };
  static_assert(sizeof(frame_record) == 64);

  bool fail(runtime_error_kind kind, std::string message);
  std::uint32_t reach(std::int64_t level) const;
  bool variable(const instruction& o, std::int64_t*& slot);
  bool need(std::uint64_t values, opcode op);
  bool push(std::int64_t value);
  bool enter(std::uint32_t target, std::int64_t level, std::int64_t count, std::uint32_t return_pc);
  bool leave();
  void push_frame(const frame_record& f);
  frame_record& top_frame() { return frames_[frame_top_ - 1]; }
  const frame_record& top_frame() const { return frames_[frame_top_ - 1]; }
  bool grow_stack(std::uint64_t values);
  bool grow_variables(std::uint64_t values);
  bool execute(const instruction& o);
  void run_fast();
  template <bool limited, bool checked>
  void run_fast_loop(std::uintptr_t byte_limit);
  bool room_for_stack(std::uint64_t values);
  void room_for_variables(std::uint64_t values);
  std::uint64_t fast_step_limit() const;
  void complete_frames(std::uint32_t first);  // the records from `first` up, as the stepper makes them
  std::uint64_t frame_limit() const;

  const program& code_;
  machine_limits limits_;
  machine_status status_ = machine_status::running;
  std::uint32_t pc_ = 0;
  std::uint64_t steps_ = 0;
  std::string error_;
  runtime_error_kind error_kind_ = runtime_error_kind::none;
  std::vector<std::int64_t> stack_;  // room; the first sp_ values are in use
  std::uint64_t sp_ = 0;
  std::vector<std::int64_t> vars_;  // room; the first var_top_ are in frames
  std::uint64_t var_top_ = 0;
  std::vector<frame_record> frames_;  // room; the first frame_top_ are active
  std::uint32_t frame_top_ = 0;
  // For each static depth, the frame on the current chain; room for one
  // more than frames_ has.
  std::vector<std::uint32_t> display_;
  std::vector<std::int64_t> main_values_;
  std::function<void(const machine&, std::uint32_t)> on_step_;
};
