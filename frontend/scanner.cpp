#include "frontend/scanner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>

#include "frontend/dfa.h"
#include "frontend/diagnostics.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

#ifndef KELC_READ_SIZE
#define KELC_READ_SIZE 8192  // bytes asked for by one read
#endif
#ifndef KELC_BUFFER_SIZE
#define KELC_BUFFER_SIZE 16384  // first size of the buffer
#endif

FILE* yyin = nullptr;
int yylineno = 1;
std::string yylval;

namespace {

// The input buffer. Bytes [token_start, length) are unscanned or belong to
// the match in progress; everything before token_start is done with and may
// be overwritten when the buffer is refilled.
struct input_buffer {
  char* data = nullptr;
  size_t capacity = 0;
  size_t length = 0;
  size_t token_start = 0;
  int fd = 0;
  bool at_end = false;  // a read returned 0: never read again
};

struct match {
  int rule = -1;  // -1: the input is exhausted
  size_t end = 0;
};

input_buffer input;
std::span<const scanner_rule> rules;
const scanner_automaton* automaton = nullptr;
bool started = false;

void start_scanner() {
  rules = scanner_rules();
  automaton = &scanner_tables();
  if (yyin == nullptr) yyin = stdin;
  input.fd = fileno(yyin);
  input.capacity = KELC_BUFFER_SIZE;
  input.data = static_cast<char*>(std::malloc(input.capacity));
  if (input.data == nullptr) fatal_error("out of dynamic memory in yy_create_buffer()");
  started = true;
}

void grow_buffer() {
  size_t bigger = input.capacity * 2;
  if (bigger > INT_MAX) bigger = input.capacity + input.capacity / 8;
  char* data = static_cast<char*>(std::realloc(input.data, bigger));
  if (data == nullptr) fatal_error("fatal error - scanner input buffer overflow");
  input.data = data;
  input.capacity = bigger;
}

ssize_t read_retrying(size_t want) {
  for (;;) {
    ssize_t got = ::read(input.fd, input.data + input.length, want);
    if (got >= 0) return got;
    if (errno != EINTR) fatal_error("input in flex scanner failed");
    clearerr(yyin);
  }
}

// Reads more input behind the data. Moves the match in progress to the
// front first and returns by how many bytes it moved; false at end of input.
bool refill(size_t& moved) {
  moved = 0;
  if (input.at_end) return false;
  moved = input.token_start;
  if (moved > 0) {
    std::memmove(input.data, input.data + moved, input.length - moved);
    input.length -= moved;
    input.token_start = 0;
  }
  if (input.length == input.capacity) grow_buffer();
  size_t want = std::min<size_t>(input.capacity - input.length, KELC_READ_SIZE);
  ssize_t got = read_retrying(want);
  if (got == 0) {
    input.at_end = true;
    return false;
  }
  input.length += static_cast<size_t>(got);
  return true;
}

// Skips the bytes from `at` on that keep the automaton in `state` and
// returns where they end (at most `length`). The bytes are tested
// independently of each other, four at a time, instead of one automaton
// step after the other.
size_t skip_run(int state, const unsigned char* bytes, size_t at, size_t length) {
  int exit_byte = automaton->run_exit[state];
  if (exit_byte >= 0) {
    const void* found = std::memchr(bytes + at, exit_byte, length - at);
    return found == nullptr ? length : static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
  }
  const std::uint16_t* row = automaton->next + state * 256;
  while (at + 4 <= length && row[bytes[at]] == state && row[bytes[at + 1]] == state &&
         row[bytes[at + 2]] == state && row[bytes[at + 3]] == state)
    at += 4;
  while (at < length && row[bytes[at]] == state) ++at;
  return at;
}

// Runs the automaton from token_start as far as any rule can still match,
// reading more input on the way, and returns the longest match found.
// The automaton's state survives refills: no byte is looked at twice.
match longest_match() {
  match best;
  int state = automaton->start;
  size_t at = input.token_start;
  const std::uint16_t* next = automaton->next;
  const std::int16_t* accepts = automaton->accepts;
  const std::int16_t* run_exit = automaton->run_exit;
  for (;;) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(input.data);
    size_t length = input.length;
    while (at < length) {
      int to = next[state * 256 + bytes[at]];
      if (to == dfa::dead) return best;
      state = to;
      ++at;
      // Most runs are a byte or two long: look at the next byte first.
      if (run_exit[state] != dfa::no_loop && at < length && next[state * 256 + bytes[at]] == state)
        at = skip_run(state, bytes, at, length);
      if (accepts[state] >= 0) best = {accepts[state], at};
    }
    size_t moved = 0;
    bool more = refill(moved);
    at -= moved;
    best.end -= moved;
    if (!more) return best;
  }
}

}  // namespace

int yylex() {
  if (!started) start_scanner();
  for (;;) {
    match m = longest_match();
    if (m.rule < 0) return END_OF_INPUT;
    const char* text = input.data + input.token_start;
    size_t length = m.end - input.token_start;
    input.token_start = m.end;
    const scanner_rule& rule = rules[m.rule];
    switch (rule.action) {
      case rule_action::skip:
        // Wraps instead of overflowing on sources of over 2^31 lines.
        yylineno = static_cast<int>(static_cast<unsigned>(yylineno) +
                                    static_cast<unsigned>(std::count(text, text + length, '\n')));
        break;
      case rule_action::error:
        report_unexpected_character(text[0]);
        break;
      case rule_action::token:
        if (token(rule.token).carries_text)
          yylval.assign(text, length);
        else
          yylval.clear();
        return rule.token;
    }
  }
}

void scanner_reset() {
  std::free(input.data);
  input = input_buffer{};
  started = false;
  yyin = nullptr;
  yylineno = 1;
  yylval.clear();
}
