#include "assembly/labels.h"

std::int32_t jumplabel_counter = 1;

std::int32_t take_labels(int count) {
  std::int32_t first = jumplabel_counter;
  // Wraps like the 32-bit counter it is, instead of overflowing.
  jumplabel_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(count));
  return first;
}

void reset_labels() { jumplabel_counter = 1; }
