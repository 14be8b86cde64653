/*
 * Finds lookaheads by iterating to a fixpoint: the item sets start empty and only grow, and passes
 * over the items repeat until one adds nothing. The constructor first works out what can start
 * each symbol and which symbols can be empty, because the closure step reads both. Then find()
 * runs the passes and turns the flags into ascending terminal lists.
 */
#include "explain/lookaheads.h"

#include <algorithm>
#include <cstddef>

namespace {

using token_set = std::vector<char>;  // by terminal: 1 if in the set

// Union in place. The result tells the loops whether to go round again, so it must be true only on
// a real change. `from` must be at least as long as `into`.
bool add(token_set& into, const token_set& from) {
  bool grew = false;
  for (std::size_t t = 0; t < into.size(); ++t)
    if (from[t] != 0 && into[t] == 0) into[t] = 1, grew = true;
  return grew;
}

class lookahead_finder {
 public:
  lookahead_finder(const parse_automaton& lr, const std::function<int(int, int)>& target)
      : lr_(lr), target_(target), terminals_(static_cast<std::size_t>(lr.tables.terminal_count)) {
    find_first_sets();
    for (const std::vector<lr_item>& items : lr.items) sets_.emplace_back(items.size(), token_set(terminals_));
  }

  std::vector<std::vector<std::vector<int>>> find() {
    while (spread()) {
    }
    std::vector<std::vector<std::vector<int>>> found(sets_.size());
    for (std::size_t s = 0; s < sets_.size(); ++s)
      for (const token_set& set : sets_[s]) {
        std::vector<int>& tokens = found[s].emplace_back();
        for (std::size_t t = 0; t < terminals_; ++t)
          if (set[t] != 0) tokens.push_back(static_cast<int>(t));
      }
    return found;
  }

 private:
  bool terminal(int symbol) const { return static_cast<std::size_t>(symbol) < terminals_; }

  // What can start each symbol, and which nonterminals can derive nothing.
  void find_first_sets() {
    std::size_t symbols = lr_.tables.symbol_names.size();
    first_.assign(symbols, token_set(terminals_));
    empty_.assign(symbols, false);
    for (std::size_t t = 0; t < terminals_; ++t) first_[t][t] = 1;
    // A rule may use a nonterminal whose set is still growing, so the rules are gone over until a
    // round changes nothing. Flags are set and never cleared, so this ends.
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t r = 1; r < lr_.rhs.size(); ++r) {
        std::size_t lhs = static_cast<std::size_t>(lr_.tables.rule_lhs[r]);
        token_set start;
        bool empty = start_of(lr_.rhs[r], 0, start);
        // add() stands left of the || so that it runs even when `grew` is already true.
        grew = add(first_[lhs], start) || grew;
        if (empty && !empty_[lhs]) empty_[lhs] = grew = true;
      }
    }
  }

  // What can start rhs[from...]; true if it can be empty.
  bool start_of(const std::vector<int>& rhs, std::size_t from, token_set& start) const {
    start.assign(terminals_, 0);
    // For A B c where A can be empty and B cannot, this collects what starts A and B and stops
    // before c. With nothing left from `from` on, the loop is skipped and the answer is true.
    for (std::size_t i = from; i < rhs.size(); ++i) {
      add(start, first_[static_cast<std::size_t>(rhs[i])]);
      if (!empty_[static_cast<std::size_t>(rhs[i])]) return false;
    }
    return true;
  }

  // Binary search: a state's items must be sorted by lr_item's order and must contain `item`, or
  // the index is wrong.
  std::size_t index(int state, lr_item item) const {
    const std::vector<lr_item>& items = lr_.items[static_cast<std::size_t>(state)];
    return static_cast<std::size_t>(std::lower_bound(items.begin(), items.end(), item) - items.begin());
  }

  // One pass over every item; true if any set grew.
  bool spread() {
    bool grew = false;
    for (std::size_t s = 0; s < lr_.items.size(); ++s) {
      const std::vector<lr_item>& items = lr_.items[s];
      for (std::size_t i = 0; i < items.size(); ++i) {
        const std::vector<int>& rhs = lr_.rhs[static_cast<std::size_t>(items[i].rule)];
        std::size_t dot = static_cast<std::size_t>(items[i].dot);
        // A finished item has no symbol to move over; its set only receives tokens.
        if (dot == rhs.size()) continue;
        int next = rhs[dot];
        int to = target_(static_cast<int>(s), next);
        token_set& moved = sets_[static_cast<std::size_t>(to)][index(to, {items[i].rule, items[i].dot + 1})];
        grew = add(moved, sets_[s][i]) || grew;
        if (!terminal(next)) grew = close(s, i, next, dot + 1) || grew;
      }
    }
    return grew;
  }

  // The closure items of `lhs` in state s get what can follow it in item i.
  bool close(std::size_t s, std::size_t i, int lhs, std::size_t rest) {
    token_set follow;
    const std::vector<lr_item>& items = lr_.items[s];
    // In A: x . B c, B's items get c. In A: x . B the rest is empty, so they get the item's own
    // tokens.
    bool through = start_of(lr_.rhs[static_cast<std::size_t>(items[i].rule)], rest, follow);
    if (through) add(follow, sets_[s][i]);
    bool grew = false;
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k].dot == 0 && lr_.tables.rule_lhs[static_cast<std::size_t>(items[k].rule)] == lhs)
        grew = add(sets_[s][k], follow) || grew;
    return grew;
  }

  const parse_automaton& lr_;
  // Held by reference, which works because the finder lives only within lalr_lookaheads' return
  // statement.
  const std::function<int(int, int)>& target_;
  std::size_t terminals_;
  std::vector<token_set> first_;
  std::vector<bool> empty_;
  std::vector<std::vector<token_set>> sets_;  // by state, by item
};

}  // namespace

std::vector<std::vector<std::vector<int>>> lalr_lookaheads(const parse_automaton& lr,
                                                           const std::function<int(int, int)>& target) {
  return lookahead_finder(lr, target).find();
}
