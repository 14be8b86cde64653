// Shrinks a program that shows a fault to a smallest one that still does.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "driver/compilers.h"

struct shrink_budget {
  std::chrono::milliseconds time{30000};
  std::size_t max_tests = 100000;
  unsigned jobs = 1;
};

// Returns a smallest source found for which still_fails(source) stays
// true; still_fails(original) is true. still_fails may be called from
// `jobs` threads at once if jobs > 1.
std::string shrink(std::string_view source, const compiler& chosen,
                   const std::function<bool(std::string_view)>& still_fails, const shrink_budget& budget);
