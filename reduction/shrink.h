// Shrinking a program that shows a fault to a smallest one that still shows
// it, the test being the caller's (kelcheck: the same kind of difference
// from the reference).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "driver/compilers.h"

struct shrink_budget {
  std::chrono::milliseconds time{30000};  // wall time, from the call
  std::size_t max_tests = 100000;         // calls of still_fails
  unsigned jobs = 1;                      // threads calling still_fails at once
  // At the end, one test more: the tokens spaced out, one blank (or the
  // newline that was there) between each two, taken if it still fails, so
  // that a learner reads "in/out b; w := 1" rather than "in/outb;w:=1".
  bool spaced = true;
};

// Returns a smallest source found for which still_fails(source) stays true;
// still_fails(original) is true. Grammar-aware steps first (a whole
// declaration, statement, block or procedure removed; an expression
// replaced by one of its parts or by a number), guided by the reference's
// description (describe(): blocks, declarations, uses, operators, code
// lines' tokens), then tokens, then bytes. still_fails may be called from
// `jobs` threads at once if jobs > 1 (it must then be thread-safe);
// describe() is not thread-safe, so the shrinker calls describe() only from
// its own thread. What still_fails throws is thrown on by shrink() (after
// the other threads' tests end). A candidate is never tried twice. With jobs == 1 the
// result depends only on the source and the predicate, not on the time,
// as long as the budget is not spent.
std::string shrink(std::string_view source, const compiler& chosen,
                   const std::function<bool(std::string_view)>& still_fails, const shrink_budget& budget);
