// The exact stepper and inspection. Every instruction is checked in full
// here; kelvm/run_loop.cpp runs verified programs faster and comes back
// here for anything unusual.
#include "kelvm/machine.h"

#include <algorithm>

#include "kelvm/arithmetic.h"
#include "kelvm/code_word.h"
#include "kelvm/text.h"

namespace {

std::string values(std::uint64_t n) { return cat(n, n == 1 ? " value" : " values"); }

}  // namespace

// The root frame goes in with var_count 0 and gets its real count once the room exists. If the
// limit refuses, status is already runtime_error and frame 0 is still valid, with no variables.
machine::machine(const program& code, const machine_limits& limits, std::uint64_t root_variables)
    : code_(code), limits_(limits) {
  push_frame({0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
  if (!grow_variables(root_variables)) return;
  var_top_ = root_variables;
  frames_[0].var_count = root_variables;
}

// An index past the root's count is ignored, so a root frame that could not be made takes no
// values.
void machine::set_root_variable(std::uint64_t i, std::int64_t value) {
  if (i < frames_[0].var_count) vars_[i] = value;
}

bool machine::fail(runtime_error_kind kind, std::string message) {
  status_ = machine_status::runtime_error;
  error_kind_ = kind;
  error_ = std::move(message);
  return false;
}

// Room for `values` more variables, if the limit allows, without failing.
void machine::room_for_variables(std::uint64_t values) {
  std::uint64_t needed = var_top_ + values;
  if (needed <= vars_.size() || needed > limits_.max_variables) return;
  // Doubling, capped at the limit: with 100 slots, 130 needed and a limit of 150, the size becomes
  // 150. The resize can move vars_, so pointers and spans into it do not outlive it.
  vars_.resize(std::max<std::uint64_t>(needed, std::min<std::uint64_t>(vars_.size() * 2, limits_.max_variables)));
}

bool machine::grow_variables(std::uint64_t values) {
  // Subtracting from the limit cannot wrap as a sum could. A negative CALL count arrives here as a
  // huge unsigned number and fails the first test.
  if (values > limits_.max_variables || var_top_ > limits_.max_variables - values)
    return fail(runtime_error_kind::variables_limit,
                cat("more than ", limits_.max_variables, " variables in all frames"));
  room_for_variables(values);
  return true;
}

bool machine::grow_stack(std::uint64_t values) {
  if (values > limits_.max_stack || sp_ > limits_.max_stack - values)
    return fail(runtime_error_kind::stack_limit, cat("more than ", limits_.max_stack, " values on the operand stack"));
  std::uint64_t needed = sp_ + values;
  if (needed > stack_.size())
    stack_.resize(std::max<std::uint64_t>({needed, 64, std::min<std::uint64_t>(stack_.size() * 2, limits_.max_stack)}));
  return true;
}

bool machine::push(std::int64_t value) {
  // Growth comes before the write, so a refused push leaves sp_ and the values as they were.
  if (sp_ == stack_.size() && !grow_stack(1)) return false;
  stack_[sp_++] = value;
  return true;
}

bool machine::need(std::uint64_t count, opcode op) {
  // Counts from the frame's base, not the bottom of the stack: with sp_ 5 and stack_base 4, ADD
  // finds one value of its own and underflows.
  std::uint64_t own = sp_ - top_frame().stack_base;
  if (own >= count) return true;
  return fail(runtime_error_kind::stack_underflow,
              cat("operand stack underflow: ", mnemonic(op), " needs ", values(count), ", its frame has ", own));
}

// The frame `level` static links out from the current one.
std::uint32_t machine::reach(std::int64_t level) const {
  std::uint32_t depth = top_frame().depth;
  // At depth 3, level 1 gives display_[2], and level 3 or more gives the root. Comparing in 64
  // bits first means that a level too large for the cast has already gone to the root.
  return level >= depth ? 0 : display_[depth - static_cast<std::uint32_t>(level)];
}

bool machine::variable(const instruction& o, std::int64_t*& slot) {
  const frame_record& f = frames_[reach(o.a)];
  if (o.b < 1 || static_cast<std::uint64_t>(o.b) > f.var_count) {
    return fail(runtime_error_kind::outside_frame, cat("variable ", o.b, " is outside its frame of ", f.var_count,
                                                       f.var_count == 1 ? " variable" : " variables"));
  }
  // Variables count from 1: with var_base 10 and 3 variables, number 3 is vars_[12] and number 4
  // has failed above. The pointer holds until vars_ next grows.
  slot = &vars_[f.var_base + static_cast<std::uint64_t>(o.b) - 1];
  return true;
}

// Every check comes before the first change to the frames, so a refused CALL leaves the caller
// current. The new frame's stack_base is the present sp_, which puts the caller's values out of
// its reach.
bool machine::enter(std::uint32_t target, std::int64_t level, std::int64_t count, std::uint32_t return_pc) {
  // The root is not a call, hence the - 1: with max_depth 2, the third nested CALL fails.
  if (frame_top_ - 1 >= limits_.max_depth)
    return fail(runtime_error_kind::depth_limit, cat("more than ", limits_.max_depth, " calls active at once"));
  if (frame_top_ - 1 >= limits_.max_frames)
    return fail(runtime_error_kind::frames_limit, cat("more than ", limits_.max_frames, " frames on the call stack"));
  auto n = static_cast<std::uint64_t>(count);
  if (!grow_variables(n)) return false;
  // Must precede push_frame, because reach counts from the current top frame, which is still the
  // caller here.
  std::uint32_t link = reach(level);
  std::uint32_t depth = frames_[link].depth + 1;
  std::uint32_t self = frame_top_;
  // The display entry being replaced is kept in the record for leave to restore. From depth 3,
  // level 1 links to display_[2], so the new frame also has depth 3 and takes the caller's place
  // in display_[3].
  push_frame({return_pc, link, depth, display_[depth], var_top_, n, sp_, nullptr, nullptr, nullptr});
  display_[depth] = self;
  // Slots above var_top_ may still hold the values of frames that have returned.
  std::fill(vars_.begin() + static_cast<std::ptrdiff_t>(var_top_),
            vars_.begin() + static_cast<std::ptrdiff_t>(var_top_ + n), 0);
  var_top_ += n;
  pc_ = target;
  return true;
}

void machine::push_frame(const frame_record& f) {
  if (frame_top_ == frames_.size()) {
    // The root's frame and max_frames others at most.
    std::uint64_t most = limits_.max_frames + 1;
    // enter refuses a call at max_frames, so a full frames_ is still below `most` and this does
    // enlarge it. The resize moves the records, so `f` must not refer to one of them.
    frames_.resize(std::max<std::uint64_t>(64, std::min<std::uint64_t>(frames_.size() * 2, most)));
    // A frame's static depth is at most its place in the frame stack.
    display_.resize(frames_.size() + 1);
  }
  frames_[frame_top_++] = f;
}

bool machine::leave() {
  if (frame_top_ == 1) return fail(runtime_error_kind::return_without_call, "RET with no call to return from");
  const frame_record& f = top_frame();
  if (sp_ != f.stack_base)
    return fail(runtime_error_kind::return_leaves_values,
                "RET leaves " + values(sp_ - f.stack_base) + " on the operand stack");
  // The frame being left is the one the root called. Its variables are copied now because a later
  // CALL reuses their slots.
  if (frame_top_ == 2) {
    main_values_.assign(vars_.begin() + static_cast<std::ptrdiff_t>(f.var_base),
                        vars_.begin() + static_cast<std::ptrdiff_t>(f.var_base + f.var_count));
  }
  // Undoes enter's change, so the caller's chain is again what reach sees.
  display_[f.depth] = f.saved_display;
  var_top_ = f.var_base;
  pc_ = f.return_pc;
  --frame_top_;
  return true;
}

// Runs `o`, the instruction at pc_; false when it fails.
bool machine::execute(const instruction& o) {
  std::int64_t* slot;
  switch (o.op) {
    case opcode::lit: return push(o.a) && (++pc_, true);
    case opcode::load: return variable(o, slot) && push(*slot) && (++pc_, true);
    case opcode::sto:
      // Both checks come before the pop, so a failing STO leaves its value on the stack.
      if (!need(1, o.op) || !variable(o, slot)) return false;
      *slot = stack_[--sp_];
      ++pc_;
      return true;
    case opcode::call: return enter(o.target, o.a, o.b, pc_ + 1);
    case opcode::jmp: pc_ = o.target; return true;
    case opcode::jfalse:
      if (!need(1, o.op)) return false;
      pc_ = stack_[--sp_] == 0 ? o.target : pc_ + 1;
      return true;
    case opcode::ret: return leave();
    case opcode::not_:
      if (!need(1, o.op)) return false;
      stack_[sp_ - 1] = stack_[sp_ - 1] == 0;
      ++pc_;
      return true;
    default: {
      if (!need(2, o.op)) return false;
      // x was pushed before y. The result goes to a separate r, so both operands are still on the
      // stack if the arithmetic fails.
      std::int64_t x = stack_[sp_ - 2], y = stack_[sp_ - 1], r;
      if (!apply_binary(o.op, x, y, r)) return fail(runtime_error_kind::arithmetic, binary_failure(o.op, x, y));
      stack_[sp_ - 2] = r;
      --sp_;
      ++pc_;
      return true;
    }
  }
}

machine_status machine::step() {
  if (status_ != machine_status::running) return status_;
  // Tested before the instruction runs, so a limit of 0 stops the machine at once with pc_ at the
  // instruction not run.
  if (steps_ == limits_.max_steps) {
    status_ = machine_status::step_limit;
    return status_;
  }
  if (pc_ >= code_.end_pc()) {
    fail(runtime_error_kind::ran_past_the_end, "ran past the last instruction");
    return status_;
  }
  std::uint32_t at = pc_;
  if (!execute(code_.at(at))) {
    pc_ = at;
    return status_;
  }
  ++steps_;
  // The jump that halts counts as a step. pc_ then goes back to it, so that pc() and line() name a
  // real instruction.
  if (pc_ == code_.halt_pc()) {
    status_ = machine_status::halted;
    pc_ = at;
  }
  // Comes after the status is settled, so the callback can see halted; a failing instruction
  // returns earlier and is not reported.
  if (on_step_) on_step_(*this, at);
  return status_;
}

machine_status machine::run() {
  // A callback must see every step, so having one rules out the fast loop.
  bool fast = code_.verified() && !on_step_;
  while (status_ == machine_status::running) {
    if (fast) run_fast();
    // Unusual instructions, or near a limit: exactly, up to the next jump.
    while (status_ == machine_status::running) {
      // Read before step(), which moves pc_. The bounds test keeps at() within the program when
      // pc_ has run off the end.
      bool control = pc_ < code_.end_pc() && is_control(code_.at(pc_).op);
      step();
      if (control && fast) break;
    }
  }
  return status_;
}

// Stepping before comparing lets a caller already at stop_pc, as at a breakpoint in a loop, go
// round to it again. On a stopped machine step() changes nothing and the loop ends.
machine_status machine::run_to(std::uint32_t stop_pc) {
  do {
    step();
  } while (status_ == machine_status::running && pc_ != stop_pc);
  return status_;
}

frame_view machine::frame(std::size_t i) const {
  const frame_record& f = frames_[i];
  // A frame's procedure is the target of the CALL that made it.
  std::uint32_t entry_pc = i == 0 ? 0 : code_.at(f.return_pc - 1).target;
  return {entry_pc, f.return_pc,  f.link,
          f.depth,  f.stack_base, {vars_.data() + f.var_base, static_cast<std::size_t>(f.var_count)}};
}

std::vector<std::int64_t> machine::main_block_variables() const {
  // With the root alone active, the answer is the copy leave made; otherwise frame 1 is read live.
  if (frame_top_ < 2) return main_values_;
  frame_view f = frame(1);
  return {f.variables.begin(), f.variables.end()};
}
