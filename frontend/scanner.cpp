#include "frontend/scanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>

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
std::string_view yylval;

namespace {

struct match {
  int rule = -1;  // -1: the input is exhausted
  size_t end = 0;
  unsigned lines = 0;  // newlines in the matched text
};

std::span<const scanner_rule> rules;
const scanner_automaton* automaton = nullptr;
bool started = false;

// A token's text at least this long is copied in pieces of this size.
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
  alignas(16) static const unsigned char first_bytes[32] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                            255, 255, 255, 255, 255, 255, 255, 255};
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
  const std::uint16_t* row = automaton->next + state * 256;
  if (kind == run_kind::table) {
    // Names and numbers: four independent tests at a time.
    while (at + 4 <= length && row[bytes[at]] == state && row[bytes[at + 1]] == state && row[bytes[at + 2]] == state &&
           row[bytes[at + 3]] == state)
      at += 4;
    return skip_in_table(state, bytes, at, length, lines);
  }
  // Most white space is short (a blank, an indentation): the table is
  // quicker there than setting up the block compares.
  size_t short_end = std::min(length, at + 16);
  while (at < short_end && row[bytes[at]] == state) lines += bytes[at++] == '\n';
  if (at < short_end || at == length) return at;
#if defined(__SSE2__)
  const std::uint8_t* set = automaton->run_bytes + state * run_byte_count;
  bool single = set[1] == set[0] && set[2] == set[0] && set[3] == set[0];
  bool until = kind == run_kind::until;
  return single ? skip_by_bytes<true>(state, until, bytes, at, length, lines)
                : skip_by_bytes<false>(state, until, bytes, at, length, lines);
#else
  return skip_in_table(state, bytes, at, length, lines);
#endif
}

// Runs the automaton from token_start as far as any rule can still match,
// reading more input on the way, and returns the longest match found. A
// match that cannot grow is returned without waiting for more input. The
// automaton's state survives refills: no byte is looked at twice.
match longest_match() {
  match best;
  int state = automaton->start;
  size_t at = input.token_start;
  unsigned lines = 0;
  const std::uint16_t* next = automaton->next;
  const std::int16_t* accepts = automaton->accepts;
  const std::uint8_t* flags = automaton->flags;
  for (;;) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(input.data);
    size_t length = input.length;
    while (at < length) {
      unsigned char byte = bytes[at];
      int to = next[state * 256 + byte];
      if (to == dfa::dead) return best;
      state = to;
      ++at;
      // Only comments and white space hold newlines and long runs.
      if (flags[state] & (has_run | after_newline)) {
        lines += byte == '\n';
        // Most runs are a byte or two long: look at the next byte first.
        if (at < length && next[state * 256 + bytes[at]] == state) {
          unsigned run_lines = 0;  // apart, so that `lines` can stay in a register
          at = skip_run(state, bytes, at, length, run_lines);
          lines += run_lines;
        }
      }
      if (accepts[state] >= 0) best = {accepts[state], at, lines};
    }
    if (flags[state] & complete) return best;
    size_t moved = 0;
    bool more = refill_input(moved);
    at -= moved;
    best.end -= moved;
    if (!more) return best;
  }
}

// A long token's text, copied out of the input piece by piece.
std::string long_text;

// Points yylval at a token's text. A long one is copied piece by piece,
// giving back the mapped pages of each piece once it is copied, so that a
// name of many megabytes is not held twice by the input.
void take_text(const char* text, size_t length) {
  if (length < long_match) {
    yylval = {text, length};
    return;
  }
  long_text.clear();
  long_text.reserve(length);
  for (size_t done = 0; done < length; done += long_match) {
    size_t piece = std::min(long_match, length - done);
    long_text.append(text + done, piece);
    size_t from = static_cast<size_t>(text - input.data) + done;
    release_input(from, from + piece);
  }
  yylval = long_text;
}

// Ends the run as for a failed read when the source was cut short under
// the scanner.
void check_input() {
  if (input.cut_short) report_read_failed();
}

}  // namespace

int yylex() {
  if (!started) start_scanner();
  for (;;) {
    match m = longest_match();
    // Bytes past a cut are skipped at most; nothing is made of them.
    if (m.rule < 0 || rules[m.rule].action != rule_action::skip) check_input();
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
      case rule_action::error: report_unexpected_character(text[0]); break;
      case rule_action::token:
        if (token(rule.token).carries_text) {
          take_text(text, length);
          check_input();
        } else
          yylval = {};
        return rule.token;
    }
  }
}

void scanner_reset() {
  close_input();
  started = false;
  yyin = nullptr;
  yylineno = 1;
  yylval = {};
  long_text = std::string();
}
