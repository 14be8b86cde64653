// The recording build's hooks of the engine's steps and of the code's
// changes: each is passed on to the listener (a read, whose token's place
// the recorder knows, and a syntax error, which the description keeps, are
// passed on from describe/recorder.cpp).
#include "describe/compile_listener.h"

#include "assembly/recording.h"
#include "frontend/recording.h"

namespace {

class silent_listener : public compile_listener {
 public:
  silent_listener() : compile_listener(hears_rare_events) {}
};

silent_listener silent;
compile_listener* listener = &silent;
unsigned heard = hears_rare_events;  // the listener's, looked up once

}  // namespace

void listen_to_compile(compile_listener* chosen) {
  listener = chosen != nullptr ? chosen : &silent;
  heard = listener->heard();
}

compile_listener& compile_events() { return *listener; }

bool compile_reads_heard() { return (heard & hears_reads) != 0; }

std::size_t names_visible_now(visible_window window, std::vector<visible_name>& into) {
  return visible_names(window, into);
}

void record_shifted(int state, int depth) {
  if (heard & hears_steps) listener->shifted(state, depth);
}
void record_reduced(int rule, int state, int depth) {
  if (heard & hears_steps) listener->reduced(rule, state, depth);
}
void record_stack_exhausted() { listener->stack_exhausted(); }

void record_code_change(code_position at, std::size_t removed, std::size_t inserted) {
  listener->code_changed(at, removed, inserted);
}
