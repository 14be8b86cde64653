// Skipping runs of bytes that keep the scanner's automaton in one state
// (comment bodies, white space) many bytes at a time. The automaton's
// generated code calls these with a description of each such state:
//
//   struct run_N {
//     static constexpr bool until = ...;  // bytes end the run, else make it
//     static constexpr unsigned char bytes[run_byte_count] = {...};
//     // A byte that ends the run but, followed by any byte but the stops,
//     // leads back into it through a state that matches nothing (as "*"
//     // does in a comment's body); -1 if none.
//     static constexpr int via = ...;
//     static constexpr unsigned char stops[run_byte_count] = {...};
//   };
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frontend/dfa.h"
#include "frontend/scanner_code.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where a run ends, and the newlines in it.
struct run_end {
  const unsigned char* at;
  unsigned lines;
  bool goes_on;  // stopped short of the run's end
};

template <class Run>
constexpr bool in_run_bytes(unsigned char byte) {
  bool listed = false;
  for (unsigned char b : Run::bytes) listed |= byte == b;
  return listed;
}

template <class Run>
bool stays(unsigned char byte) {
  return in_run_bytes<Run>(byte) != Run::until;
}

// Whether the two bytes at `at` lead the run's state back to itself.
template <class Run>
bool detour(const unsigned char* at, const unsigned char* end) {
  if (Run::via < 0 || end - at < 2 || at[0] != Run::via) return false;
  for (unsigned char b : Run::stops)
    if (at[1] == b) return false;
  return true;
}

#if defined(__SSE2__)
// Adds up the sixteen byte counters of `counts`.
inline unsigned sum_bytes(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}

// Marks the bytes of `block` that are among the run's bytes.
template <class Run>
__m128i in_set(__m128i block) {
  __m128i marks = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(Run::bytes[0])));
  for (int i = 1; i < run_byte_count; ++i)
    if (Run::bytes[i] != Run::bytes[0])
      marks = _mm_or_si128(marks, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(Run::bytes[i]))));
  return marks;
}

// Skips the run sixteen bytes at a time: compares each block with the
// run's bytes and with newline at once, and counts the newlines in byte
// counters that are added up now and then. Stops short of the last block.
template <class Run>
const unsigned char* skip_by_blocks(const unsigned char* at, const unsigned char* end, unsigned& lines) {
  const __m128i newline = _mm_set1_epi8('\n');
  const unsigned flip = Run::until ? 0 : 0xffff;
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
  while (end - at >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(in_set<Run>(block))) ^ flip;
    __m128i newlines = _mm_cmpeq_epi8(block, newline);
    if (ends == 0) {
      count(newlines);
      at += 16;
      continue;
    }
    unsigned run = static_cast<unsigned>(std::countr_zero(ends));
    count(_mm_and_si128(newlines, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first_bytes + 16 - run))));
    at += run;
    if (!detour<Run>(at, end)) break;
    lines += (at[0] == '\n') + (at[1] == '\n');
    at += 2;
  }
  lines += sum_bytes(counts);
  return at;
}
#endif

// Skips up to sixteen bytes of a run from `at` on, byte by byte: most
// white space is short (a blank, an indentation), and quicker so than
// setting up the block compares. `goes_on` when the run is longer.
template <class Run>
run_end skip_short_run(const unsigned char* at, const unsigned char* end) {
  unsigned lines = 0;
  const unsigned char* short_end = end - at > 16 ? at + 16 : end;
  // An indentation is blanks: eight compared at once, as one word.
  if constexpr (!Run::until && in_run_bytes<Run>(' ') && std::endian::native == std::endian::little) {
    constexpr std::uint64_t blanks = 0x2020202020202020;
    while (short_end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if (word != blanks) {
        at += std::countr_zero(word ^ blanks) / 8;
        break;
      }
      at += 8;
    }
  }
  while (at < short_end && stays<Run>(*at)) lines += *at++ == '\n';
  return {at, lines, at == short_end && at != end};
}

// Skips the rest of a long run from scan.at on, up to input.length at
// most, and adds its newlines to scan.line. Out of line, so that the
// automaton's code keeps no value across it.
template <class Run>
[[gnu::noinline]] void skip_long_run() {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(input.data);
  const unsigned char* at = data + scan.at;
  const unsigned char* end = data + input.length;
  unsigned lines = 0;
#if defined(__SSE2__)
  at = skip_by_blocks<Run>(at, end, lines);
#endif
  while (at < end && stays<Run>(*at)) lines += *at++ == '\n';
  scan.at = static_cast<std::size_t>(at - data);
  scan.line += lines;
}
