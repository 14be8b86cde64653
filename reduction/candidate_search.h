// The shrinker's tests: candidates tried in a fixed order, `jobs` at a
// time, each at most once, within a budget of time and of tests. The first
// in order that still fails is taken, whichever thread finishes first, so
// that the result does not depend on the number of jobs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reduction/shrink.h"

class candidate_search {
 public:
  candidate_search(std::string_view source, const std::function<bool(std::string_view)>& still_fails,
                   const shrink_budget& budget);

  const std::string& best() const { return best_; }
  bool spent() const;
  std::size_t tests() const { return tests_; }

  // Tries make(0), make(1), ... make(count - 1) (none: no candidate there),
  // skipping those not smaller than the best or tried before, and takes the
  // first that still fails. True if one did.
  bool take_first(std::size_t count, const std::function<std::optional<std::string>(std::size_t)>& make);

 private:
  // Not smaller than the best, or known not to fail: not worth a test.
  bool skipped(const std::string& candidate, bool& known_to_fail) const;
  std::optional<std::size_t> test_batch(const std::vector<std::string>& batch);

  const std::function<bool(std::string_view)>& still_fails_;
  shrink_budget budget_;
  std::chrono::steady_clock::time_point deadline_;
  std::string best_;
  // Each candidate tried, by its hash, with whether it still failed: a
  // candidate tried in a batch after the one taken may come up again, and
  // is then answered as the test answered it.
  std::unordered_map<std::uint64_t, bool> tried_;
  std::size_t tests_ = 0;
};
