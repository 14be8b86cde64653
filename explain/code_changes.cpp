/*
 * Tracks how the code's current lines relate to those of the previous step and turns the
 * difference into splices. The sorted record starts map byte positions to lines, while the runs,
 * whose counts add up to the number of lines, say which are kept and which are fresh. Edits update
 * both together, and taking the splices makes the current lines the new baseline.
 */
#include "explain/code_changes.h"

#include <algorithm>
#include <optional>

#include "assembly/instructions.h"

// Records appended since the last look go at the end, fresh.
void code_changes::catch_up() {
  std::size_t had = starts_.size();
  for (; end_ < code_end(); end_ = record_end(end_)) starts_.push_back(end_);
  if (starts_.size() > had) insert(had, starts_.size() - had);
}

// The index of the run that begins at `line`, splitting one if need be.
std::size_t code_changes::split(std::size_t line) {
  std::size_t i = 0;
  for (std::size_t first = 0; i < runs_.size(); first += runs_[i++].count) {
    if (line == first) return i;
    if (line < first + runs_[i].count) {
      // A kept run from 10 with 5 lines, split 2 lines in, becomes 2 lines from 10 and 3 from 12.
      // A fresh run has no origin to advance.
      run tail = runs_[i];
      std::size_t head = line - first;
      runs_[i].count = head;
      tail.count -= head;
      if (!tail.fresh) tail.from += head;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return i + 1;
    }
  }
  return i;
}

void code_changes::insert(std::size_t line, std::size_t count) {
  std::size_t i = split(line);
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i), run{true, 0, count});
}

void code_changes::remove(std::size_t line, std::size_t count) {
  std::size_t first = split(line);
  // This second split adds a run only after index `first`, so that index stays valid.
  std::size_t last = split(line + count);
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
}

void code_changes::changed(code_position at, std::size_t removed, std::size_t inserted) {
  // Appended records must be known before the position is looked up, and walked while the code
  // still has its old layout.
  catch_up();
  auto found = std::lower_bound(starts_.begin(), starts_.end(), at);
  std::size_t line = static_cast<std::size_t>(found - starts_.begin());
  if (inserted == 0) {
    // A drop reaches to the end of the code, so each line from here on goes.
    remove(line, starts_.size() - line);
    starts_.erase(found, starts_.end());
    end_ = at;
  } else if (removed == 0) {
    // Inserting 4 bytes at 8 turns starts 0, 8, 20 into 0, 8, 12, 24: later records move first,
    // then the new one takes the position.
    for (auto later = found; later != starts_.end(); ++later) *later += inserted;
    starts_.insert(found, at);
    end_ += inserted;
    insert(line, 1);
  } else {
    // The start stays as it is; replacing the run marks the line fresh, so its new text is sent.
    remove(line, 1);
    insert(line, 1);
  }
}

std::vector<code_splice> code_changes::take(code_text& text) {
  catch_up();
  std::vector<code_splice> splices;
  std::optional<code_splice> open;
  std::size_t before = 0, now = 0;  // the next line of the step before, and of this one
  for (const run& r : runs_) {
    if (r.count == 0) continue;
    if (!r.fresh) {
      if (r.from > before) {
        if (!open) open = code_splice{before, 0, {}};
        open->removed += r.from - before;
      }
      if (open) splices.push_back(std::move(*open));
      open.reset();
      before = r.from + r.count;
      now += r.count;
      continue;
    }
    if (!open) open = code_splice{before, 0, {}};
    code_position to = now + r.count < starts_.size() ? starts_[now + r.count] : end_;
    for (std::string& line : text.lines(starts_[now], to)) open->lines.push_back(std::move(line));
    now += r.count;
  }
  // Old lines missing after the last kept run have no later run to reveal them.
  if (before < before_) {
    if (!open) open = code_splice{before, 0, {}};
    open->removed += before_ - before;
  }
  if (open) splices.push_back(std::move(*open));
  before_ = starts_.size();
  runs_.assign(1, run{false, 0, before_});
  return splices;
}
