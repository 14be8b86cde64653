#include "frontend/scanner.h"

#include <bit>
#include <cstdint>
#include <span>

#include "frontend/dfa.h"
#include "frontend/diagnostics.h"
#include "frontend/scanner_input.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

FILE* yyin = nullptr;
int yylineno = 1;
std::string yylval;

namespace {

struct match {
  int rule = -1;  // -1: the input is exhausted
  size_t end = 0;
  unsigned lines = 0;  // newlines in the matched text
};

std::span<const scanner_rule> rules;
const scanner_automaton* automaton = nullptr;
bool started = false;

// A match of at least this many bytes lets the input give back what lies
// behind it.
constexpr size_t long_match = size_t{1} << 20;

void start_scanner() {
  rules = scanner_rules();
  automaton = &scanner_tables();
  if (yyin == nullptr) yyin = stdin;
  open_input(yyin);
  started = true;
}

// Skips a run byte by byte in the table: names, numbers, and the last few
// bytes of the other runs.
size_t skip_in_table(int state, const unsigned char* bytes, size_t at, size_t length, unsigned& lines) {
  const std::uint16_t* row = automaton->next + state * 256;
  while (at < length && row[bytes[at]] == state) lines += bytes[at++] == '\n';
  return at;
}

#if defined(__SSE2__)
// Adds up the sixteen byte counters of `counts`.
unsigned sum_bytes(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}

// Whether the two bytes at `at` lead `state` back to itself through a
// state that matches nothing, as "*" and a blank do in a comment's body:
// then the run goes on behind them.
bool detour(int state, const unsigned char* bytes, size_t at, size_t length) {
  if (at + 1 >= length) return false;
  int via = automaton->next[state * 256 + bytes[at]];
  return automaton->accepts[via] < 0 && automaton->next[via * 256 + bytes[at + 1]] == state;
}

// Marks the bytes of `block` that are among the run's bytes: one byte
// (comment bodies, stars) or up to four (white space).
template <bool single>
__m128i in_set(__m128i block, const __m128i set[run_byte_count]) {
  if (single) return _mm_cmpeq_epi8(block, set[0]);
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, set[0]), _mm_cmpeq_epi8(block, set[1])),
                      _mm_or_si128(_mm_cmpeq_epi8(block, set[2]), _mm_cmpeq_epi8(block, set[3])));
}

// Skips a comment's body or white space sixteen bytes at a time: compares
// each block with the run's bytes and with newline at once, and counts the
// newlines in byte counters that are added up now and then.
template <bool single>
size_t skip_by_bytes(int state, bool until, const unsigned char* bytes, size_t at, size_t length, unsigned& lines) {
  __m128i set[run_byte_count];
  for (int i = 0; i < run_byte_count; ++i)
    set[i] = _mm_set1_epi8(static_cast<char>(automaton->run_bytes[state * run_byte_count + i]));
  const __m128i newline = _mm_set1_epi8('\n');
  const unsigned flip = until ? 0 : 0xffff;
  // 16 bytes of ones, then 16 of zeros: the 16 bytes from `16 - n` on
  // keep the first n bytes of a block.
  alignas(16) static const unsigned char first_bytes[32] = {
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  __m128i counts = _mm_setzero_si128();
  int counted = 0;  // blocks in counts: at most 255, or a counter overflows
  auto count = [&](__m128i newlines) {
    counts = _mm_sub_epi8(counts, newlines);
    if (++counted < 255) return;
    lines += sum_bytes(counts);
    counts = _mm_setzero_si128();
    counted = 0;
  };
  while (at + 16 <= length) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(in_set<single>(block, set))) ^ flip;
    __m128i newlines = _mm_cmpeq_epi8(block, newline);
    if (ends == 0) {
      count(newlines);
      at += 16;
      continue;
    }
    unsigned run = static_cast<unsigned>(std::countr_zero(ends));
    count(_mm_and_si128(newlines, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first_bytes + 16 - run))));
    at += run;
    if (!detour(state, bytes, at, length)) break;
    lines += (bytes[at] == '\n') + (bytes[at + 1] == '\n');
    at += 2;
  }
  lines += sum_bytes(counts);
  return skip_in_table(state, bytes, at, length, lines);
}
#endif

// Skips the bytes from `at` on that keep the automaton in `state`, adds
// their newlines to `lines`, and returns where they end (at most `length`).
size_t skip_run(int state, const unsigned char* bytes, size_t at, size_t length, unsigned& lines) {
  run_kind kind = static_cast<run_kind>(automaton->run_kinds[state]);
#if defined(__SSE2__)
  if (kind == run_kind::until || kind == run_kind::within) {
    const std::uint8_t* set = automaton->run_bytes + state * run_byte_count;
    bool single = set[1] == set[0] && set[2] == set[0] && set[3] == set[0];
    bool until = kind == run_kind::until;
    return single ? skip_by_bytes<true>(state, until, bytes, at, length, lines)
                  : skip_by_bytes<false>(state, until, bytes, at, length, lines);
  }
#endif
  if (kind != run_kind::table) return skip_in_table(state, bytes, at, length, lines);
  // Names and numbers: four independent tests at a time.
  const std::uint16_t* row = automaton->next + state * 256;
  while (at + 4 <= length && row[bytes[at]] == state && row[bytes[at + 1]] == state &&
         row[bytes[at + 2]] == state && row[bytes[at + 3]] == state)
    at += 4;
  return skip_in_table(state, bytes, at, length, lines);
}

// Runs the automaton from token_start as far as any rule can still match,
// reading more input on the way, and returns the longest match found. A
// match in a state that leads nowhere is returned at once, without waiting
// for another byte. The automaton's state survives refills: no byte is
// looked at twice.
match longest_match() {
  match best;
  int state = automaton->start;
  size_t at = input.token_start;
  unsigned lines = 0;
  const std::uint16_t* next = automaton->next;
  const std::int16_t* accepts = automaton->accepts;
  const std::int8_t* run_kinds = automaton->run_kinds;
  for (;;) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(input.data);
    size_t length = input.length;
    while (at < length) {
      unsigned char byte = bytes[at];
      int to = next[state * 256 + byte];
      if (to == dfa::dead) return best;
      state = to;
      ++at;
      lines += byte == '\n';
      // Most runs are a byte or two long: look at the next byte first.
      if (run_kinds[state] != static_cast<std::int8_t>(run_kind::none) && at < length &&
          next[state * 256 + bytes[at]] == state)
        at = skip_run(state, bytes, at, length, lines);
      if (accepts[state] >= 0) {
        best = {accepts[state], at, lines};
        if (automaton->complete[state]) return best;
      }
    }
    size_t moved = 0;
    bool more = refill_input(moved);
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
        yylineno = static_cast<int>(static_cast<unsigned>(yylineno) + m.lines);
        break;
      case rule_action::error:
        report_unexpected_character(text[0]);
        break;
      case rule_action::token:
        if (token(rule.token).carries_text)
          yylval.assign(text, length);
        else
          yylval.clear();
        if (length >= long_match) input_consumed();
        return rule.token;
    }
  }
}

void scanner_reset() {
  close_input();
  started = false;
  yyin = nullptr;
  yylineno = 1;
  yylval.clear();
}
