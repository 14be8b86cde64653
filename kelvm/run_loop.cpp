// The fast loop for verified programs: the operand stack cannot underflow
// and every frame's part of it is empty at RET, so those checks are gone.
// Steps are counted per straight run (at each jump, call and return, as the
// distance from where the run began), and the step limit is compared there
// only. Anything unusual (a failing operation, an offset outside its frame,
// a wide word, a limit coming near) leaves the loop with the machine exactly
// as it was before that instruction, and machine::run lets the exact
// stepper take it from there.
#include "kelvm/code_word.h"
#include "kelvm/machine.h"

std::uint64_t machine::fast_step_limit() const {
  if (limits_.max_steps == UINT64_MAX) return UINT64_MAX;
  std::uint64_t run = code_.max_straight_run();
  return limits_.max_steps > run ? limits_.max_steps - run : 0;
}

// Room for a whole frame's stack above the current height, without failing.
bool machine::room_for_stack(std::uint64_t values) {
  std::uint64_t needed = sp_ + values;
  if (needed <= stack_.size()) return true;
  if (needed > limits_.max_stack) return false;
  stack_.resize(std::max<std::uint64_t>(needed, std::min<std::uint64_t>(stack_.size() * 2, limits_.max_stack)));
  return true;
}

namespace operation_of {

inline bool add(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_add_overflow(a, b, &r); }
inline bool sub(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_sub_overflow(a, b, &r); }
inline bool mult(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_mul_overflow(a, b, &r); }
inline bool div(std::int64_t a, std::int64_t b, std::int64_t& r) {
  if (b == 0 || (b == -1 && a == INT64_MIN)) return false;
  r = a / b;
  return true;
}
#define KELVM_COMPARISON(name, expr)                                  \
  inline bool name(std::int64_t a, std::int64_t b, std::int64_t& r) { \
    r = (expr);                                                       \
    return true;                                                      \
  }
KELVM_COMPARISON(eq, a == b)
KELVM_COMPARISON(neq, a != b)
KELVM_COMPARISON(ge, a >= b)
KELVM_COMPARISON(gt, a > b)
KELVM_COMPARISON(le, a <= b)
KELVM_COMPARISON(lt, a < b)
KELVM_COMPARISON(and_, a != 0 && b != 0)
KELVM_COMPARISON(or_, a != 0 || b != 0)
#undef KELVM_COMPARISON

}  // namespace operation_of

void machine::run_fast() {
  const std::uint64_t limit = fast_step_limit();
  const std::uint64_t height = code_.max_height() + 1;
  if (steps_ >= limit || !room_for_stack(height)) return;

  const std::uint32_t* const code = code_.code().data();
  const program::call_site* const calls = code_.calls().data();
  const std::uint32_t* ip = code + pc_;
  const std::uint32_t* run_start = ip;  // where the current straight run began
  const std::uint32_t* jumped_from = ip;
  std::uint64_t steps = steps_;
  std::int64_t* stack = stack_.data();
  std::int64_t* sp = stack + sp_;
  std::int64_t* fp;  // the current frame's variables
  std::uint64_t fcount;
  std::int64_t* up;  // those of the frame one static link out
  std::uint64_t upcount;
  std::uint32_t x;  // the current word's operand
  std::int64_t value;

  // Macros rather than lambdas: a lambda capturing these by reference
  // would keep them in memory instead of registers.
#define LOAD_FRAMES()                        \
  do {                                       \
    const frame_record& f = frames_.back();  \
    fp = vars_.data() + f.var_base;          \
    fcount = f.var_count;                    \
    const frame_record& u = frames_[f.link]; \
    up = vars_.data() + u.var_base;          \
    upcount = u.var_count;                   \
  } while (0)
#define SAVE()                                                   \
  do {                                                           \
    pc_ = static_cast<std::uint32_t>(ip - code);                 \
    sp_ = static_cast<std::uint64_t>(sp - stack);                \
    steps_ = steps + static_cast<std::uint64_t>(ip - run_start); \
  } while (0)
  LOAD_FRAMES();

#define KELVM_LABEL(name) &&name,
#define KELVM_BINARY_LABEL(push) KELVM_FUSED_BINARIES(KELVM_BINARY_LABEL_##push)
#define KELVM_BINARY_LABEL_lit(op) &&op##_lit,
#define KELVM_BINARY_LABEL_load0(op) &&op##_load0,
#define KELVM_BINARY_LABEL_load1(op) &&op##_load1,
#define KELVM_JUMP_LABEL(push) KELVM_FUSED_COMPARES(KELVM_JUMP_LABEL_##push)
#define KELVM_JUMP_LABEL_lit(op) &&op##_lit_jfalse,
#define KELVM_JUMP_LABEL_load0(op) &&op##_load0_jfalse,
#define KELVM_JUMP_LABEL_load1(op) &&op##_load1_jfalse,
#define KELVM_COMPARE_JUMP_LABEL(op) &&op##_jfalse,
  static const void* const handlers[] = {&&lit,
                                         &&load0,
                                         &&load1,
                                         &&loadn,
                                         &&sto0,
                                         &&sto1,
                                         &&ston,
                                         &&call,
                                         &&jmp,
                                         &&jfalse,
                                         &&ret,
                                         &&not_,
                                         KELVM_FUSED_BINARIES(KELVM_LABEL) && bail,
                                         &&bail,
                                         &&halt,
                                         KELVM_FUSED_PUSHES(KELVM_BINARY_LABEL) KELVM_FUSED_PUSHES(KELVM_JUMP_LABEL)
                                                 KELVM_FUSED_COMPARES(KELVM_COMPARE_JUMP_LABEL) &&
                                             sto0_jmp,
                                         &&sto1_jmp};
  static_assert(sizeof handlers / sizeof handlers[0] == word_op_count);

#define DISPATCH()            \
  do {                        \
    std::uint32_t w = *ip;    \
    x = operand_of(w);        \
    goto* handlers[w & 0xff]; \
  } while (0)
#define ADVANCE(n) \
  do {             \
    ip += (n);     \
    DISPATCH();    \
  } while (0)
// At a jump, call or return `ahead` words on (a fused run ends in one):
// counts the run up to it and moves there, or leaves near the limit with
// nothing done.
#define END_RUN_AHEAD(ahead)                                                            \
  do {                                                                                  \
    if (steps + static_cast<std::uint64_t>(ip + (ahead)-run_start) >= limit) goto bail; \
    ip += (ahead);                                                                      \
    steps += static_cast<std::uint64_t>(ip - run_start) + 1;                            \
  } while (0)
#define END_RUN() END_RUN_AHEAD(0)
#define JUMP(target)      \
  do {                    \
    jumped_from = ip;     \
    ip = code + (target); \
    run_start = ip;       \
    DISPATCH();           \
  } while (0)
// The value a fused run's first word pushes.
#define PUSHED_lit() (value = x, true)
#define PUSHED_load0() (x < fcount && ((value = fp[x]), true))
#define PUSHED_load1() (x < upcount && ((value = up[x]), true))

  DISPATCH();

lit:
  *sp++ = x;
  ADVANCE(1);
load0:
  if (x >= fcount) goto bail;
  *sp++ = fp[x];
  ADVANCE(1);
load1:
  if (x >= upcount) goto bail;
  *sp++ = up[x];
  ADVANCE(1);
loadn : {
  const frame_record& f = frames_[reach(x & 0xff)];
  if ((x >> 8) >= f.var_count) goto bail;
  *sp++ = vars_[f.var_base + (x >> 8)];
  ADVANCE(1);
}
sto0:
  if (x >= fcount) goto bail;
  fp[x] = *--sp;
  ADVANCE(1);
sto1:
  if (x >= upcount) goto bail;
  up[x] = *--sp;
  ADVANCE(1);
ston : {
  const frame_record& f = frames_[reach(x & 0xff)];
  if ((x >> 8) >= f.var_count) goto bail;
  vars_[f.var_base + (x >> 8)] = *--sp;
  ADVANCE(1);
}
call : {
  END_RUN();
  const program::call_site& c = calls[x];
  const frame_record& current = frames_.back();
  std::uint32_t link = c.level >= current.depth ? 0 : display_[current.depth - c.level];
  std::uint32_t depth = frames_[link].depth + 1;
  auto self = static_cast<std::uint32_t>(frames_.size());
  std::uint64_t base = var_top_;
  // The common case inline; growing, limits and errors through enter(),
  // from the state before the CALL.
  if (self > limits_.max_depth || base + c.count > vars_.size() || depth >= display_.size() ||
      static_cast<std::uint64_t>(sp - stack) + height > stack_.size()) {
    pc_ = static_cast<std::uint32_t>(ip - code);
    sp_ = static_cast<std::uint64_t>(sp - stack);
    steps_ = steps - 1;
    if (!room_for_stack(height) || !enter(c.target, c.level, c.count, pc_ + 1)) return;
    ++steps_;
    stack = stack_.data();
    sp = stack + sp_;
    LOAD_FRAMES();
    ip = run_start = code + pc_;
    DISPATCH();
  }
  frames_.push_back({c.target, static_cast<std::uint32_t>(ip - code) + 1, link, depth, base, c.count,
                     static_cast<std::uint64_t>(sp - stack), display_[depth]});
  display_[depth] = self;
  var_top_ = base + c.count;
  fp = vars_.data() + base;
  for (std::uint64_t i = 0; i < c.count; ++i) fp[i] = 0;
  fcount = c.count;
  up = vars_.data() + frames_[link].var_base;
  upcount = frames_[link].var_count;
  ip = run_start = code + c.target;
  DISPATCH();
}
jmp:
  END_RUN();
  JUMP(x);
jfalse:
  END_RUN();
  if (*--sp == 0) JUMP(x);
  ++ip;
  run_start = ip;
  DISPATCH();
ret : {
  END_RUN();
  // The root's RET (an error) and the main block's (whose variables are
  // kept) through leave(), from the state before the RET.
  if (frames_.size() <= 2) {
    pc_ = static_cast<std::uint32_t>(ip - code);
    sp_ = static_cast<std::uint64_t>(sp - stack);
    steps_ = steps - 1;
    if (!leave()) return;
    ++steps_;
    ip = run_start = code + pc_;
  } else {
    const frame_record& f = frames_.back();
    display_[f.depth] = f.saved_display;
    var_top_ = f.var_base;
    ip = run_start = code + f.return_pc;
    frames_.pop_back();
  }
  LOAD_FRAMES();
  DISPATCH();
}
not_:
  sp[-1] = sp[-1] == 0;
  ADVANCE(1);

#define KELVM_BINARY(op)                                 \
  op : {                                                 \
    std::int64_t r;                                      \
    if (!operation_of::op(sp[-2], sp[-1], r)) goto bail; \
    sp[-2] = r;                                          \
    --sp;                                                \
    ADVANCE(1);                                          \
  }
  KELVM_FUSED_BINARIES(KELVM_BINARY)

// push + binary: the top of the stack is the left operand.
#define KELVM_FUSED_BINARY(op, push)                                        \
  op##_##push : {                                                           \
    std::int64_t r;                                                         \
    if (!PUSHED_##push() || !operation_of::op(sp[-1], value, r)) goto bail; \
    sp[-1] = r;                                                             \
    ADVANCE(2);                                                             \
  }
#define KELVM_FUSED_BINARY_lit(op) KELVM_FUSED_BINARY(op, lit)
#define KELVM_FUSED_BINARY_load0(op) KELVM_FUSED_BINARY(op, load0)
#define KELVM_FUSED_BINARY_load1(op) KELVM_FUSED_BINARY(op, load1)
  KELVM_FUSED_BINARIES(KELVM_FUSED_BINARY_lit)
  KELVM_FUSED_BINARIES(KELVM_FUSED_BINARY_load0)
  KELVM_FUSED_BINARIES(KELVM_FUSED_BINARY_load1)

// push + compare + JFALSE: the jump is the third word.
#define KELVM_FUSED_JUMP(op, push)     \
  op##_##push##_jfalse : {             \
    std::int64_t r;                    \
    if (!PUSHED_##push()) goto bail;   \
    END_RUN_AHEAD(2);                  \
    operation_of::op(*--sp, value, r); \
    if (r == 0) JUMP(operand_of(*ip)); \
    ++ip;                              \
    run_start = ip;                    \
    DISPATCH();                        \
  }
#define KELVM_FUSED_JUMP_lit(op) KELVM_FUSED_JUMP(op, lit)
#define KELVM_FUSED_JUMP_load0(op) KELVM_FUSED_JUMP(op, load0)
#define KELVM_FUSED_JUMP_load1(op) KELVM_FUSED_JUMP(op, load1)
  KELVM_FUSED_COMPARES(KELVM_FUSED_JUMP_lit)
  KELVM_FUSED_COMPARES(KELVM_FUSED_JUMP_load0)
  KELVM_FUSED_COMPARES(KELVM_FUSED_JUMP_load1)

// compare + JFALSE.
#define KELVM_COMPARE_JFALSE(op)         \
  op##_jfalse : {                        \
    std::int64_t r;                      \
    END_RUN_AHEAD(1);                    \
    operation_of::op(sp[-2], sp[-1], r); \
    sp -= 2;                             \
    if (r == 0) JUMP(operand_of(*ip));   \
    ++ip;                                \
    run_start = ip;                      \
    DISPATCH();                          \
  }
  KELVM_FUSED_COMPARES(KELVM_COMPARE_JFALSE)

sto0_jmp:
  if (x >= fcount) goto bail;
  END_RUN_AHEAD(1);
  fp[x] = *--sp;
  JUMP(operand_of(*ip));
sto1_jmp:
  if (x >= upcount) goto bail;
  END_RUN_AHEAD(1);
  up[x] = *--sp;
  JUMP(operand_of(*ip));

halt:
  SAVE();
  pc_ = static_cast<std::uint32_t>(jumped_from - code);
  status_ = machine_status::halted;
  return;
bail:
  SAVE();
  return;
}
