// A small stand-in shrinker: runs of lines removed, halving the run's
// length down to one line, then single bytes, as long as the budget lasts.
#include "reduction/shrink.h"

#include <vector>

namespace {

class budget_left {
 public:
  explicit budget_left(const shrink_budget& b)
      : deadline_(std::chrono::steady_clock::now() + b.time), tests_left_(b.max_tests) {}
  bool take() {
    if (tests_left_ == 0 || std::chrono::steady_clock::now() >= deadline_) return false;
    --tests_left_;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point deadline_;
  std::size_t tests_left_;
};

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& parts, std::size_t skip_from, std::size_t skip_count) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (i < skip_from || i >= skip_from + skip_count) text += parts[i];
  return text;
}

// Removes runs of `parts` while still_fails holds; returns the parts kept.
std::vector<std::string> remove_runs(std::vector<std::string> parts,
                                     const std::function<bool(std::string_view)>& still_fails, budget_left& budget) {
  for (std::size_t run = parts.size() / 2 > 0 ? parts.size() / 2 : 1; run > 0; run /= 2) {
    for (std::size_t at = 0; at + run <= parts.size();) {
      if (!budget.take()) return parts;
      std::string candidate = joined(parts, at, run);
      if (still_fails(candidate)) {
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(at),
                    parts.begin() + static_cast<std::ptrdiff_t>(at + run));
      } else {
        at += run;
      }
    }
  }
  return parts;
}

}  // namespace

std::string shrink(std::string_view source, const compiler& /*chosen*/,
                   const std::function<bool(std::string_view)>& still_fails, const shrink_budget& budget) {
  budget_left left(budget);
  std::string text = joined(remove_runs(lines_of(source), still_fails, left), 0, 0);
  if (text.size() > 4096) return text;
  std::vector<std::string> bytes;
  for (char c : text) bytes.emplace_back(1, c);
  return joined(remove_runs(std::move(bytes), still_fails, left), 0, 0);
}
