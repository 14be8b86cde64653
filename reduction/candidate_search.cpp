/*
 * Runs the caller's predicate over batches of candidate texts and replaces the best text with the
 * first that passes. take_first fills each batch through skipped, which consults the verdicts
 * test_batch stored earlier, and moves the winner into best_. Verdicts and the test count outlast
 * a call, so later calls build on earlier ones.
 */
#include "reduction/candidate_search.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

candidate_search::candidate_search(std::string_view source, const std::function<bool(std::string_view)>& still_fails,
                                   const shrink_budget& budget)
    : still_fails_(still_fails),
      budget_(budget),
      deadline_(std::chrono::steady_clock::now() + budget.time),
      best_(source) {
  // Zero jobs would leave take_first's batches no room, and it would spin until the deadline.
  budget_.jobs = std::max(1u, std::min(budget_.jobs, 64u));
}

bool candidate_search::spent() const {
  return tests_ >= budget_.max_tests || std::chrono::steady_clock::now() >= deadline_;
}

bool candidate_search::skipped(const std::string& candidate, bool& known_to_fail) const {
  known_to_fail = false;
  if (candidate.size() >= best_.size()) return true;
  auto found = tried_.find(std::hash<std::string>{}(candidate));
  if (found == tried_.end()) return false;
  known_to_fail = found->second;
  return !known_to_fail;
}

// The index of the first candidate of the batch that still fails.
std::optional<std::size_t> candidate_search::test_batch(const std::vector<std::string>& batch) {
  tests_ += batch.size();
  // Chars, not vector<bool>: threads write neighbouring elements at once, and packed bits would
  // race.
  std::vector<char> fails(batch.size(), 0);
  if (batch.size() == 1) {
    fails[0] = still_fails_(batch[0]) ? 1 : 0;
  } else {
    // What a test throws is thrown again here, once every thread is done.
    std::vector<std::exception_ptr> thrown(batch.size());
    std::vector<std::thread> threads;
    threads.reserve(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
      threads.emplace_back([&, i] {
        // An exception leaving a thread's function would end the process.
        try {
          fails[i] = still_fails_(batch[i]) ? 1 : 0;
        } catch (...) {
          thrown[i] = std::current_exception();
        }
      });
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : thrown)
      if (e) std::rethrow_exception(e);
  }
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    tried_[std::hash<std::string>{}(batch[i])] = fails[i] != 0;
    if (fails[i] != 0 && !first) first = i;
  }
  return first;
}

bool candidate_search::take_first(std::size_t count,
                                  const std::function<std::optional<std::string>(std::size_t)>& make) {
  std::size_t next = 0;
  while (next < count && !spent()) {
    std::vector<std::string> batch;
    // spent() was just false, so the subtraction cannot wrap: with 8 jobs and 97 of 100 tests
    // used, room is 3.
    std::size_t room = std::min<std::size_t>(budget_.jobs, budget_.max_tests - tests_);
    while (next < count && batch.size() < room) {
      std::optional<std::string> candidate = make(next++);
      bool known_to_fail = false;
      if (!candidate || skipped(*candidate, known_to_fail)) {
        // Skipped candidates use up no tests, so a long run of them must look at the clock itself.
        if (next % 256 == 0 && spent()) return false;
        continue;
      }
      if (known_to_fail && batch.empty()) {
        best_ = std::move(*candidate);
        return true;
      }
      if (known_to_fail) {  // taken in its turn, after those before it
        // If the batch yields nothing, the next round makes this candidate again and, its own
        // batch being empty, takes it untested.
        --next;
        break;
      }
      batch.push_back(std::move(*candidate));
    }
    if (batch.empty()) continue;
    std::optional<std::size_t> first = test_batch(batch);
    if (!first) continue;
    best_ = std::move(batch[*first]);
    return true;
  }
  return false;
}
