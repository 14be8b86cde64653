#include "frontend/dfa.h"

#include <algorithm>
#include <map>

namespace {

using state_set = std::vector<int>;  // sorted NFA states

void close_over_empty_moves(const nfa& machine, state_set& set) {
  std::vector<bool> seen(machine.states.size());
  std::vector<int> work(set);
  for (int s : set) seen[s] = true;
  while (!work.empty()) {
    int s = work.back();
    work.pop_back();
    for (int t : machine.states[s].empty_moves) {
      if (seen[t]) continue;
      seen[t] = true;
      set.push_back(t);
      work.push_back(t);
    }
  }
  std::sort(set.begin(), set.end());
}

// Bytes that every reading move accepts or refuses together form one class;
// the subset construction then works per class instead of per byte.
std::vector<int> byte_classes(const nfa& machine, int& class_count) {
  std::map<std::vector<bool>, int> ids;
  std::vector<int> class_of(256);
  for (int b = 0; b < 256; ++b) {
    std::vector<bool> signature;
    for (const nfa_state& s : machine.states)
      if (s.next >= 0) signature.push_back(s.bytes.test(static_cast<size_t>(b)));
    auto [it, fresh] = ids.try_emplace(signature, static_cast<int>(ids.size()));
    class_of[b] = it->second;
  }
  class_count = static_cast<int>(ids.size());
  return class_of;
}

int accepted_rule(const nfa& machine, const state_set& set) {
  int best = -1;
  for (int s : set) {
    int rule = machine.states[s].accepts;
    if (rule >= 0 && (best < 0 || rule < best)) best = rule;
  }
  return best;
}

int run_exit(const dfa& result, int state) {
  int leaving = 0;
  int exit_byte = -1;
  for (int b = 0; b < 256; ++b) {
    if (result.step(state, static_cast<unsigned char>(b)) == state) continue;
    ++leaving;
    exit_byte = b;
  }
  if (state == dfa::dead || leaving == 256) return dfa::no_loop;
  return leaving == 1 ? exit_byte : dfa::several_exits;
}

}  // namespace

dfa build_dfa(const nfa& machine) {
  int class_count = 0;
  std::vector<int> class_of = byte_classes(machine, class_count);
  std::vector<int> sample(static_cast<size_t>(class_count));  // one byte per class
  for (int b = 255; b >= 0; --b) sample[class_of[b]] = b;

  std::map<state_set, int> ids;
  std::vector<state_set> sets;
  std::vector<std::vector<int>> moves;  // [dfa state][class]
  auto intern = [&](state_set set) {
    auto [it, fresh] = ids.try_emplace(set, static_cast<int>(sets.size()));
    if (fresh) sets.push_back(std::move(set));
    return it->second;
  };
  intern({});  // the dead state, number 0
  state_set start{machine.start};
  close_over_empty_moves(machine, start);
  intern(start);

  for (size_t d = 0; d < sets.size(); ++d) {
    std::vector<int> row(static_cast<size_t>(class_count));
    for (int c = 0; c < class_count; ++c) {
      state_set target;
      for (int s : sets[d]) {
        const nfa_state& state = machine.states[s];
        if (state.next >= 0 && state.bytes.test(static_cast<size_t>(sample[c])))
          target.push_back(state.next);
      }
      close_over_empty_moves(machine, target);
      row[c] = intern(std::move(target));
    }
    moves.push_back(std::move(row));
  }

  dfa result;
  result.next.resize(sets.size() * 256);
  for (size_t d = 0; d < sets.size(); ++d) {
    for (int b = 0; b < 256; ++b)
      result.next[d * 256 + b] = static_cast<std::uint16_t>(moves[d][class_of[b]]);
    result.accepts.push_back(static_cast<std::int16_t>(accepted_rule(machine, sets[d])));
  }
  for (size_t d = 0; d < sets.size(); ++d)
    result.run_exit.push_back(static_cast<std::int16_t>(run_exit(result, static_cast<int>(d))));
  result.start = 1;
  return result;
}
