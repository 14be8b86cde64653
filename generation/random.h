// The generator's own random numbers: xoshiro256** seeded through
// splitmix64, with its own range reduction, so that a seed gives the same
// programs on every machine and with every C++ library (std::
// distributions are free to differ between libraries).
#pragma once

#include <cstddef>
#include <cstdint>

class random_source {
 public:
  explicit random_source(std::uint64_t seed);
  std::uint64_t next();
  // Uniform in [0, n) by rejection: no bias, whatever n is; 0 for n = 0.
  std::uint64_t below(std::uint64_t n);
  // True with probability percent/100.
  bool chance(unsigned percent) { return below(100) < percent; }
  // A uniform index into a list of `size` > 0 entries.
  std::size_t pick(std::size_t size) { return static_cast<std::size_t>(below(size)); }

 private:
  std::uint64_t s_[4];
};
