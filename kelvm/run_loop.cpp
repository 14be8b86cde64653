// The fast loop for verified programs: the operand stack cannot underflow
// and every frame's part of it is empty at RET, so those checks are gone.
// Steps are counted per straight run (at each jump, call and return, from
// the distance to where the run began), and the step limit is compared
// there only. Anything unusual (a failing operation, an offset outside its
// frame, a wide word, a limit or the end of the room for frames, variables
// or the stack coming near) leaves the loop, or the machine's own enter()
// and leave(), with the machine exactly as it was before that instruction,
// and machine::run lets the exact stepper take it from there.
#include <algorithm>
#include <cassert>

#include "kelvm/arithmetic.h"
#include "kelvm/code_word.h"
#include "kelvm/machine.h"

namespace {

// How many frames from the root up may CALL inline without checking the
// room for variables and for the stack: no frame has more variables than
// the largest count a CALL gives, nor more of the stack at a CALL than
// one frame's height (`per_frame`, in a verified program), so below frame
// i there are at most root + i * most_variables variables and
// i * per_frame values. `room` is the room for variables past those a CALL
// zeroes whatever its count. The frames' own limit is `frames`.
std::uint64_t callers_with_room(std::uint64_t frames, std::uint64_t room, std::uint64_t root,
                                std::uint64_t most_variables, std::uint64_t stack, std::uint64_t per_frame) {
  std::uint64_t callers = frames > 0 ? frames - 1 : 0;  // a caller's frame and its callee's below `frames`
  if (room < root || room - root < most_variables) return 0;
  if (most_variables > 0) callers = std::min(callers, (room - root) / most_variables);
  return std::min(callers, stack / std::max<std::uint64_t>(per_frame, 1));
}

}  // namespace

// Values of the stack and variables the fast loop makes room for at its
// start: 4 KiB in all.
constexpr std::uint64_t first_room = 256;

// Frames a CALL may make inline: past them, enter() checks the limits or
// makes room.
std::uint64_t machine::frame_limit() const {
  return std::min<std::uint64_t>({frames_.size(), limits_.max_depth, limits_.max_frames});
}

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

// The fast loop's CALLs write only what the loop reads, and the stack's
// height as the address it ends at; the records from `first` up get the
// rest here, the depth and the display entry each hides, so that the
// machine is as the exact stepper would have made it. Each record is
// completed once, when the loop that made it leaves (the stack does not
// move while it runs).
void machine::complete_frames(std::uint32_t first) {
  const auto bottom = reinterpret_cast<std::uintptr_t>(stack_.data());
  for (std::uint32_t i = first; i < frame_top_; ++i) {
    frame_record& f = frames_[i];
    f.stack_base = (f.stack_base - bottom) / sizeof(std::int64_t);
    f.return_pc = static_cast<std::uint32_t>(f.resume - code_.code().data());
    f.depth = frames_[f.link].depth + 1;
    f.saved_display = display_[f.depth];
    display_[f.depth] = i;
  }
}

// A limit beyond 2^62 steps (years of running) is taken as none: the loop
// without the limit's tests then runs, as for a program run without one.
// The offsets of the current frame and the one a link out need no checks
// when the loader proved them (kelvm/frame_proof.h) for a root frame as
// large as this one.
void machine::run_fast() {
  if (steps_ >= fast_step_limit() || !room_for_stack(code_.max_height() + 1)) return;
  // Room for some calls at once (as far as the limits allow), so that the
  // first ones need not check it in full (see callers_with_room).
  room_for_stack(first_room);
  room_for_variables(first_room);
  const std::uint64_t limit = fast_step_limit();
  const bool proven = code_.frames_proven() && frames_[0].var_count >= code_.root_variables_used();
  if (limit > UINTPTR_MAX / 4) {
    if (proven) return run_fast_loop<false, false>(UINTPTR_MAX);
    return run_fast_loop<false, true>(UINTPTR_MAX);
  }
  if (proven) return run_fast_loop<true, false>(limit * 4);
  run_fast_loop<true, true>(limit * 4);
}

// The step count is kept in bytes of code, less the address where the
// current run began: at `ip` it is (mark + ip) / 4, so that a run costs
// nothing until it ends. Only a `limited` loop compares it with
// `byte_limit` at the end of each run. Only a `checked` loop tests the
// offsets of LOAD and STO in the current frame and the one a link out.
template <bool limited, bool checked>
void machine::run_fast_loop(std::uintptr_t byte_limit) {
  const std::uint64_t height = code_.max_height() + 1;
  const std::uint32_t* const code = code_.code().data();
  const program::call_site* const calls = code_.calls().data();
  const std::uint32_t* ip;
  const std::uint32_t* jumped_from = code + pc_;
  std::uintptr_t mark;
  // The machine's arrays, and the room in them a CALL may take inline.
  frame_record* frames;
  frame_record* cur;         // the current frame
  frame_record* calls_room;  // a frame below here (not the root) CALLs without looking at the room
  // Records from here up were made by this loop's CALLs, without their
  // depth and the display entry they hide (see complete_frames).
  frame_record* made;
  std::uint32_t word;  // the current word, whose operand the handlers that take one read
  std::int64_t* vars;
  constexpr int zeroed = 4;  // variables a CALL zeroes without a loop
  std::int64_t* sp;
  std::int64_t* fp;  // the current frame's variables
  std::uint64_t fcount;
  std::int64_t* up;  // those of the frame one static link out
  std::uint64_t upcount;

  // Macros rather than lambdas: a lambda capturing these by reference
  // would keep them in memory instead of registers.
#define ADDRESS(p) reinterpret_cast<std::uintptr_t>(p)
#define LOAD_FRAMES()                       \
  do {                                      \
    fp = vars + cur->var_base;              \
    fcount = cur->var_count;                \
    up = vars + frames[cur->link].var_base; \
    upcount = frames[cur->link].var_count;  \
  } while (0)
#define RELOAD()                                                                                                       \
  do {                                                                                                                 \
    ip = code + pc_;                                                                                                   \
    mark = steps_ * 4 - ADDRESS(ip);                                                                                   \
    frames = frames_.data();                                                                                           \
    cur = frames + frame_top_ - 1;                                                                                     \
    vars = vars_.data();                                                                                               \
    made = cur + 1;                                                                                                    \
    sp = stack_.data() + sp_;                                                                                          \
    calls_room = cur == frames                                                                                         \
                     ? frames                                                                                          \
                     : frames + callers_with_room(frame_limit(), vars_.size() >= zeroed ? vars_.size() - zeroed : 0,   \
                                                  frames[0].var_count, code_.max_call_count(), stack_.size() - height, \
                                                  code_.max_height());                                                 \
    LOAD_FRAMES();                                                                                                     \
  } while (0)
#define SAVE()                                                  \
  do {                                                          \
    pc_ = static_cast<std::uint32_t>(ip - code);                \
    sp_ = static_cast<std::uint64_t>(sp - stack_.data());       \
    steps_ = (mark + ADDRESS(ip)) / 4;                          \
    frame_top_ = static_cast<std::uint32_t>(cur - frames) + 1;  \
    var_top_ = cur->var_base + cur->var_count;                  \
    complete_frames(static_cast<std::uint32_t>(made - frames)); \
  } while (0)
  RELOAD();

  // One handler per operation of kelvm/words.def, in its order.
  // clang-format off
  static const void* const handlers[] = {
#define WORD(name) &&name,
#define STEPPER(name) &&bail,
#include "kelvm/words.def"
  };
  // clang-format on
  static_assert(std::size(handlers) == word_op_count);

// The word is kept whole, and only the handlers that take an operand
// shift it out (OPERAND), so that the others do not pay for it. (Reading
// the operand from the code again takes fewer instructions still, but
// puts a second load in the way of each handler: `loop` ran slower.)
#define DISPATCH()               \
  do {                           \
    word = *ip;                  \
    goto* handlers[word & 0xff]; \
  } while (0)
#define ADVANCE(n) \
  do {             \
    ip += (n);     \
    DISPATCH();    \
  } while (0)
// At a jump, call or return `ahead` words on (a fused run ends in one):
// moves there, or leaves near the limit with nothing done.
#define END_RUN_AHEAD(ahead)                                              \
  do {                                                                    \
    if (limited && mark + ADDRESS(ip + (ahead)) >= byte_limit) goto bail; \
    ip += (ahead);                                                        \
  } while (0)
#define END_RUN() END_RUN_AHEAD(0)
// From the jump at ip, its run counted with it, on to `target`.
#define JUMP(target)  \
  do {                \
    jumped_from = ip; \
    ENTER(target);    \
  } while (0)
// The same for a CALL or RET, which never goes to the halt address, so
// that where the run came from need not be kept.
#define ENTER(target) ENTER_AT(code + (target))
#define ENTER_AT(address)                  \
  do {                                     \
    const std::uint32_t* to = (address);   \
    mark += ADDRESS(ip + 1) - ADDRESS(to); \
    ip = to;                               \
    DISPATCH();                            \
  } while (0)
// The frame `level` static links out from the current one, by its links
// (the root links to itself), since this loop keeps no display.
#define LINKS_OUT(f, level)                                           \
  do {                                                                \
    f = cur;                                                          \
    for (std::uint32_t k = (level); k > 0; --k) f = frames + f->link; \
  } while (0)
// The operand of word k of a fused run (0: the fused word itself).
#define OPERAND(k) ((k) == 0 ? operand_of(word) : operand_of(ip[k]))
// s = the variable word k names among `count` at `base`, or bail when its
// offset is outside that frame.
#define SLOT_IN(s, k, base, count)          \
  do {                                      \
    std::uint32_t o = OPERAND(k);           \
    if (checked && o >= (count)) goto bail; \
    s = (base) + o;                         \
  } while (0)
#define SLOT_sto0(s, k) SLOT_IN(s, k, fp, fcount)
#define SLOT_sto1(s, k) SLOT_IN(s, k, up, upcount)
// v = the value word k pushes, or bail.
#define FETCH_IN(v, k, base, count) \
  do {                              \
    const std::int64_t* from;       \
    SLOT_IN(from, k, base, count);  \
    v = *from;                      \
  } while (0)
#define FETCH_lit(v, k) v = OPERAND(k)
#define FETCH_load0(v, k) FETCH_IN(v, k, fp, fcount)
#define FETCH_load1(v, k) FETCH_IN(v, k, up, upcount)
// At a JFALSE (ip), its run counted: jumps when `value` is 0. Going on is
// laid out as the straight path: a loop's test goes on every time but the
// last.
#define BRANCH_ON(value)                                          \
  do {                                                            \
    if (__builtin_expect((value) == 0, 0)) JUMP(operand_of(*ip)); \
    ++ip;                                                         \
    DISPATCH();                                                   \
  } while (0)

  DISPATCH();

lit : {
  const std::uint32_t x = OPERAND(0);
  *sp++ = x;
  ADVANCE(1);
}
load0 : {
  const std::uint32_t x = OPERAND(0);
  if (checked && x >= fcount) goto bail;
  *sp++ = fp[x];
  ADVANCE(1);
}
load1 : {
  const std::uint32_t x = OPERAND(0);
  if (checked && x >= upcount) goto bail;
  *sp++ = up[x];
  ADVANCE(1);
}
loadn : {
  const std::uint32_t x = OPERAND(0);
  const frame_record* f;
  LINKS_OUT(f, x & 0xff);
  if ((x >> 8) >= f->var_count) goto bail;
  *sp++ = vars[f->var_base + (x >> 8)];
  ADVANCE(1);
}
// The root's variables start at 0.
loadr : {
  const std::uint32_t x = OPERAND(0);
  if (checked && (x >> 8) >= frames[0].var_count) goto bail;
  *sp++ = vars[x >> 8];
  ADVANCE(1);
}
sto0 : {
  const std::uint32_t x = OPERAND(0);
  if (checked && x >= fcount) goto bail;
  fp[x] = *--sp;
  ADVANCE(1);
}
sto1 : {
  const std::uint32_t x = OPERAND(0);
  if (checked && x >= upcount) goto bail;
  up[x] = *--sp;
  ADVANCE(1);
}
ston : {
  const std::uint32_t x = OPERAND(0);
  const frame_record* f;
  LINKS_OUT(f, x & 0xff);
  if ((x >> 8) >= f->var_count) goto bail;
  vars[f->var_base + (x >> 8)] = *--sp;
  ADVANCE(1);
}
stor : {
  const std::uint32_t x = OPERAND(0);
  if (checked && (x >> 8) >= frames[0].var_count) goto bail;
  vars[x >> 8] = *--sp;
  ADVANCE(1);
}
call : {
  END_RUN();
  const program::call_site& c = calls[OPERAND(0)];
  // The variables in use end with the current frame's.
  const std::uint64_t base = cur->var_base + cur->var_count;
  // The common case inline, with room for `zeroed` variables; growing,
  // limits and errors through enter(), from the state before the CALL.
  // Only near the end of the room or a limit are they checked in full;
  // the root's CALLs go through enter() too (the loop then starts in the
  // root), so that the main block's frame is never one this loop made.
  if (__builtin_expect(cur >= calls_room, 0) &&
      (cur == frames || static_cast<std::uint64_t>(cur + 1 - frames) >= frame_limit() ||
       base + c.count + zeroed > vars_.size() || sp > stack_.data() + (stack_.size() - height))) {
    SAVE();
    room_for_variables(c.count + zeroed);  // so that the next such CALL stays inline
    if (!room_for_stack(height) || !enter(c.target, c.level, c.count, pc_ + 1)) return;
    ++steps_;
    RELOAD();
    DISPATCH();
  }
  assert(static_cast<std::uint64_t>(cur + 1 - frames) < frame_limit() && base + c.count + zeroed <= vars_.size() &&
         sp <= stack_.data() + (stack_.size() - height));
  // Only what this loop and a RET read: the link, the variables, where
  // the RET goes and the variables it goes back to (as addresses), and the
  // stack's height; complete_frames adds the rest when the loop leaves. A call of a procedure declared in
  // the current one (level 0, as the compilers write most) links to the
  // current frame, whose variables are at hand.
  const frame_record* link = cur;
  std::int64_t* const up_before = up;
  if (c.level == 0) {
    up = fp;
    upcount = fcount;
  } else {
    // Each link goes to a frame below, so that a level past the frames
    // below reaches the root: a CALL's level (up to 2^32) costs no more
    // links than there are frames.
    if (__builtin_expect(c.level >= static_cast<std::uint64_t>(cur - frames), 0))
      link = frames;
    else
      LINKS_OUT(link, c.level);
    up = vars + link->var_base;
    upcount = link->var_count;
  }
  // Field by field: an aggregate would be built whole, padding and all,
  // and copied.
  ++cur;
  cur->resume = ip + 1;
  cur->link = static_cast<std::uint32_t>(link - frames);
  cur->var_base = base;
  cur->var_count = c.count;
  cur->stack_base = ADDRESS(sp);  // an address until complete_frames
  cur->caller_vars = fp;
  cur->caller_up = up_before;
  fp = vars + base;
  fcount = c.count;
  // A few stores in place of a call to memset for the usual small frame
  // (those above its count are free room, zeroed again by whoever takes it).
  for (int i = 0; i < zeroed; ++i) fp[i] = 0;
  if (c.count > zeroed) std::fill_n(fp + zeroed, c.count - zeroed, 0);
  ENTER(c.target);
}
jmp:
  END_RUN();
  JUMP(OPERAND(0));
jfalse:
  END_RUN();
  BRANCH_ON(*--sp);
ret : {
  END_RUN();
  // A frame this loop made goes back to the variables its CALL noted
  // (the root's and the main block's were made before the loop began).
  if (__builtin_expect(cur >= made, 1)) {
    const std::uint32_t* back = cur->resume;
    fp = cur->caller_vars;
    up = cur->caller_up;
    --cur;
    fcount = cur->var_count;
    upcount = frames[cur->link].var_count;
    ENTER_AT(back);
  }
  // The root's RET (an error) and the main block's (whose variables are
  // kept) through leave(), from the state before the RET.
  if (cur <= frames + 1) {
    SAVE();
    if (!leave()) return;
    ++steps_;
    RELOAD();
    DISPATCH();
  }
  // A frame made before the loop began hides a display entry, which its
  // RET puts back; the loop's own frames left the display as it was.
  display_[cur->depth] = cur->saved_display;
  made = cur;
  std::uint32_t back = cur->return_pc;
  --cur;
  LOAD_FRAMES();
  ENTER(back);
}
not_:
  sp[-1] = sp[-1] == 0;
  ADVANCE(1);

// The BINARY rows of kelvm/words.def.
#define WORD(name)
#define BINARY(op)                                       \
  op : {                                                 \
    std::int64_t r;                                      \
    if (!operation_of::op(sp[-2], sp[-1], r)) goto bail; \
    sp[-2] = r;                                          \
    --sp;                                                \
    ADVANCE(1);                                          \
  }
#define FUSED(name, ...)
#include "kelvm/words.def"

// The FUSED rows of kelvm/words.def: a body for each family, over the
// row's operands. Each checks all that can fail before it changes
// anything, so that a bail leaves the machine as it was before the run's
// first instruction.
#define KELVM_DO_push_binary(push, op)            \
  std::int64_t b, r;                              \
  FETCH_##push(b, 0);                             \
  if (!operation_of::op(sp[-1], b, r)) goto bail; \
  sp[-1] = r;                                     \
  ADVANCE(2);
#define KELVM_DO_push_compare_jump(push, cmp) \
  std::int64_t b, r;                          \
  FETCH_##push(b, 0);                         \
  END_RUN_AHEAD(2);                           \
  operation_of::cmp(*--sp, b, r);             \
  BRANCH_ON(r);
#define KELVM_DO_compare_jump(cmp)      \
  std::int64_t r;                       \
  END_RUN_AHEAD(1);                     \
  operation_of::cmp(sp[-2], sp[-1], r); \
  sp -= 2;                              \
  BRANCH_ON(r);
#define KELVM_DO_store_jump(sto) \
  std::int64_t* s;               \
  SLOT_##sto(s, 0);              \
  END_RUN_AHEAD(1);              \
  *s = *--sp;                    \
  JUMP(operand_of(*ip));
#define KELVM_DO_load_push_compare_jump(load, push, cmp) \
  std::int64_t a, b, r;                                  \
  FETCH_##load(a, 0);                                    \
  FETCH_##push(b, 1);                                    \
  END_RUN_AHEAD(3);                                      \
  operation_of::cmp(a, b, r);                            \
  BRANCH_ON(r);
#define KELVM_DO_load_push_binary(load, push, op) \
  std::int64_t a, b, r;                           \
  FETCH_##load(a, 0);                             \
  FETCH_##push(b, 1);                             \
  if (!operation_of::op(a, b, r)) goto bail;      \
  *sp++ = r;                                      \
  ADVANCE(3);
#define KELVM_DO_load_push_store(load, push, op, sto) \
  std::int64_t a, b, r, *s;                           \
  FETCH_##load(a, 0);                                 \
  FETCH_##push(b, 1);                                 \
  if (!operation_of::op(a, b, r)) goto bail;          \
  SLOT_##sto(s, 3);                                   \
  *s = r;                                             \
  ADVANCE(4);
#define KELVM_DO_load_lit_store_jump(load, op, sto) \
  std::int64_t a, b, r, *s;                         \
  FETCH_##load(a, 0);                               \
  FETCH_lit(b, 1);                                  \
  if (!operation_of::op(a, b, r)) goto bail;        \
  SLOT_##sto(s, 3);                                 \
  END_RUN_AHEAD(4);                                 \
  *s = r;                                           \
  JUMP(operand_of(*ip));
#define WORD(name)
#define FUSED(name, family, ...) \
  name : { KELVM_DO_##family(__VA_ARGS__) }
#include "kelvm/words.def"

halt:
  SAVE();
  pc_ = static_cast<std::uint32_t>(jumped_from - code);
  status_ = machine_status::halted;
  return;
bail:
  SAVE();
  return;
  // The macros are this loop's alone.
#undef ADDRESS
#undef LOAD_FRAMES
#undef RELOAD
#undef SAVE
#undef DISPATCH
#undef ADVANCE
#undef END_RUN_AHEAD
#undef END_RUN
#undef JUMP
#undef ENTER
#undef ENTER_AT
#undef OPERAND
#undef LINKS_OUT
#undef SLOT_IN
#undef SLOT_sto0
#undef SLOT_sto1
#undef FETCH_IN
#undef FETCH_lit
#undef FETCH_load0
#undef FETCH_load1
#undef BRANCH_ON
#undef KELVM_DO_push_binary
#undef KELVM_DO_push_compare_jump
#undef KELVM_DO_compare_jump
#undef KELVM_DO_store_jump
#undef KELVM_DO_load_push_compare_jump
#undef KELVM_DO_load_push_binary
#undef KELVM_DO_load_push_store
#undef KELVM_DO_load_lit_store_jump
}
