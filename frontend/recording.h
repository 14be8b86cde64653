// What the front end tells the recording build of the compilers about the
// source as it reads it: the place of every token, of every construct, and
// of every diagnostic with its kind, its line and the token it is about.
//
// The compilers are built twice. As shipped (kelc, kelc-proc, kelc-basic)
// no hook is called (each call is under recording_build,
// assembly/recording_build.h), so those programs carry no trace of them.
// The library describe/ builds the same sources again with KELC_DESCRIBE
// defined, and defines the hooks (describe/recorder.cpp): that build reads
// its source from memory and notes, beside the program it writes, where
// each part of it came from.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembly/recording_build.h"
#include "frontend/diagnostic_kind.h"
#include "frontend/semantic_value.h"

// The place of the token `code` that the scanner has just delivered, set
// in `value` as the parser shifts it.
void record_shift(int code, semantic_value& value);

// The next diagnostic is about the lookahead `code` (a syntax error, an
// exhausted stack), or about the byte the scanner has just refused.
void record_unexpected_token(int code);
void record_stray_byte();

// Takes a diagnostic, its kind, the line it names (0: none) and its text,
// while a description is being made (it goes with the description then,
// not to standard error); false otherwise.
bool record_diagnostic(diagnostic_kind kind, std::uint32_t line, std::string_view text);

// The engine's steps, for an account of the parse step by step (kelrun
// --explain, explain/): a token read, a token shifted and its action
// done entering `state`, `rule` reduced and its action done entering `state`; `depth` counts the entries on the stack
// above the start state. The parse ends on an error: the token `code` cannot follow in `state`, or the stack has no
// room for another entry.
void record_read(int code);
void record_shifted(int state, int depth);
void record_reduced(int rule, int state, int depth);
void record_syntax_error(int state, int code);
void record_stack_exhausted();

// The action of production `rule` (its number, as record_reduced's) is
// about to run, and the code it writes comes from that production; 0: the
// action is done, and code written now (by a shifted token) comes from no
// production until an action fills it in.
void record_action(int rule);

// A construct spans from the start of its first part that has a place to
// the end of its last one. These read and write semantic_value::range, the
// recording build's member, and do nothing as shipped.
#ifdef KELC_DESCRIBE
inline source_range range_of(const semantic_value* parts, int length) {
  source_range range;
  for (int i = 0; i < length && range.begin == no_place; ++i) range.begin = parts[i].range.begin;
  for (int i = length - 1; i >= 0 && range.end == no_place; --i) range.end = parts[i].range.end;
  return range;
}
inline void set_range(semantic_value& value, source_range range) { value.range = range; }

#else
inline source_range range_of(const semantic_value*, int) { return {}; }
inline void set_range(semantic_value&, source_range) {}

#endif
