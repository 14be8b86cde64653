// The steps of a compile as the recording build takes them, for whoever
// follows it step by step (kelrun --explain, the playground's compiler
// view; see explain/): the engine's reads, shifts and reductions and how
// the parse ends (frontend/recording.h), the changes to the code other
// than appends (assembly/recording.h), and the diagnostics. describe()
// runs the compile; a listener chosen before it hears every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assembly/code.h"
#include "describe/description.h"
#include "frontend/semantic_value.h"
#include "frontend/symbols.h"
#include "translation/name_entry.h"
#include "translation/name_table.h"

// The events that come with every token and every reduction, which a
// listener may choose not to hear (the others come seldom and are always
// passed on): the compile then spends nothing on them, not even their
// words (a read's place is found for each token).
enum heard_events : unsigned {
  hears_rare_events = 0,  // none of the frequent ones
  hears_reads = 1,        // read
  hears_steps = 2,        // shifted, reduced
  hears_everything = hears_reads | hears_steps,
};

// `depth` counts the entries on the engine's stack above the start state.
class compile_listener {
 public:
  unsigned heard() const { return heard_; }

  // The scanner delivered the token `code`, which spans `place` in the
  // source (bytes; end of input is empty, where the input ends).
  virtual void read(int /*code*/, source_range /*place*/) {}
  // A token was shifted, and its action done, entering `state`.
  virtual void shifted(int /*state*/, int /*depth*/) {}
  // `rule` was reduced, its action done, entering `state`.
  virtual void reduced(int /*rule*/, int /*state*/, int /*depth*/) {}
  // The token read cannot follow in `state`: the parse ends.
  virtual void syntax_error(int /*state*/, int /*code*/) {}
  // The stack has no room for another entry: the parse ends.
  virtual void stack_exhausted() {}
  // `removed` bytes of code from `at` on are about to give way to
  // `inserted` ones.
  virtual void code_changed(code_position /*at*/, std::size_t /*removed*/, std::size_t /*inserted*/) {}
  // The static level being read is now `to`: the main block's, a
  // procedure's as it begins, or the one around a procedure as it ends
  // (`ended` is that procedure's name; empty otherwise).
  virtual void level_changed(std::int32_t /*to*/, std::string_view /*ended*/) {}
  // The names as the actions give them to the compiler's table: `entry`
  // is about to be declared for `name` at level `at`, and the table
  // refused it (a duplicate) if declaration_refused follows before the
  // next event; a procedure's block begins at level `at`; a use of `name`
  // at level `at` found `found` (null: not declared).
  virtual void name_declared(std::int32_t /*at*/, symbol /*name*/, const name_entry& /*entry*/) {}
  virtual void declaration_refused() {}
  virtual void block_began(std::int32_t /*at*/) {}
  virtual void name_looked_up(std::int32_t /*at*/, symbol /*name*/, const name_entry* /*found*/) {}
  // A diagnostic's text, as the compiler writes it, and what the compiler
  // knows of it: its kind, line and token (the token's place in bytes only:
  // lines and columns are found once the compile is over; `begin` and `end`
  // are those of the text in the compile's diagnostics when they are kept).
  virtual void diagnostic(std::string_view /*text*/, const ::diagnostic& /*made*/) {}
  // The compile is over, with the compiler's exit status; the compiler's
  // state is still as the compile left it.
  virtual void finished(int /*status*/) {}

 protected:
  explicit compile_listener(unsigned heard = hears_everything) : heard_(heard) {}
  ~compile_listener() = default;
  compile_listener(const compile_listener&) = default;
  compile_listener& operator=(const compile_listener&) = default;

 private:
  unsigned heard_;
};

// Chooses the listener; null for none.
void listen_to_compile(compile_listener* listener);

// A listener chosen for one compile, and dropped however the compile ends
// (describe() throws bad_alloc).
struct compile_listening {
  explicit compile_listening(compile_listener* l) { listen_to_compile(l); }
  ~compile_listening() { listen_to_compile(nullptr); }
  compile_listening(const compile_listening&) = delete;
  compile_listening& operator=(const compile_listening&) = delete;
};
// The listener chosen, or one that does nothing.
compile_listener& compile_events();
// Whether the listener chosen hears reads: a read's place is found only
// then.
bool compile_reads_heard();

// For a listener, while it hears a compile: what a lookup at the level
// being read would reach now, as the compiler's own name table lists it
// (name_table::list_visible), with the number of the declaration that made
// each entry (name_entry::declaration).
std::size_t names_visible_now(visible_window window, std::vector<visible_name>& into);
