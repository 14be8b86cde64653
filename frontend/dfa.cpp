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

// Sorts the bytes into those that lead `state` back to itself and the
// others, and picks the cheapest way to skip runs: by the few bytes that
// end them, by the few bytes they are made of, or by the table.
void describe_run(dfa& result, int state) {
  std::vector<unsigned char> stay, leave;
  for (int b = 0; b < 256; ++b)
    (result.step(state, static_cast<unsigned char>(b)) == state ? stay : leave)
        .push_back(static_cast<unsigned char>(b));
  run_kind kind = run_kind::table;
  const std::vector<unsigned char>* bytes = nullptr;
  if (state == dfa::dead || stay.empty()) {
    kind = run_kind::none;
  } else if (leave.size() <= run_byte_count) {
    kind = run_kind::until;
    bytes = &leave;
  } else if (stay.size() <= run_byte_count) {
    kind = run_kind::within;
    bytes = &stay;
  }
  result.run_kinds.push_back(static_cast<std::int8_t>(kind));
  for (int i = 0; i < run_byte_count; ++i) {
    bool listed = bytes != nullptr && static_cast<size_t>(i) < bytes->size();
    result.run_bytes.push_back(listed ? (*bytes)[i] : bytes != nullptr ? (*bytes)[0] : 0);
  }
}

bool leads_nowhere(const dfa& result, int state) {
  if (state == dfa::dead) return false;
  for (int b = 0; b < 256; ++b)
    if (result.step(state, static_cast<unsigned char>(b)) != dfa::dead) return false;
  return true;
}

// Merges states that no input can tell apart (same rule matched now and
// after every input), so that, say, a comment's body is one state however
// it was entered. Partitions by the rule matched, then splits by the
// partitions the moves lead to until nothing splits. The dead state stays
// number 0 and the start state number 1.
void merge_equivalent_states(std::vector<std::vector<int>>& moves, std::vector<int>& accepts) {
  size_t count = moves.size();
  std::vector<int> part(accepts);
  size_t part_count = 0;
  for (;;) {
    std::map<std::vector<int>, int> ids;
    std::vector<int> next_part(count);
    // Numbered in order of first appearance: the dead and start states
    // keep 0 and 1 (they differ: the start state leads somewhere).
    for (size_t d = 0; d < count; ++d) {
      std::vector<int> signature{part[d]};
      for (int to : moves[d]) signature.push_back(part[static_cast<size_t>(to)]);
      next_part[d] = ids.try_emplace(std::move(signature), static_cast<int>(ids.size())).first->second;
    }
    part = std::move(next_part);
    if (ids.size() == part_count) break;
    part_count = ids.size();
  }
  std::vector<std::vector<int>> merged_moves(part_count);
  std::vector<int> merged_accepts(part_count);
  for (size_t d = 0; d < count; ++d) {
    std::vector<int>& row = merged_moves[static_cast<size_t>(part[d])];
    if (!row.empty()) continue;
    for (int to : moves[d]) row.push_back(part[static_cast<size_t>(to)]);
    merged_accepts[static_cast<size_t>(part[d])] = accepts[d];
  }
  moves = std::move(merged_moves);
  accepts = std::move(merged_accepts);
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
        if (state.next >= 0 && state.bytes.test(static_cast<size_t>(sample[c]))) target.push_back(state.next);
      }
      close_over_empty_moves(machine, target);
      row[c] = intern(std::move(target));
    }
    moves.push_back(std::move(row));
  }

  std::vector<int> accepts;
  for (const state_set& set : sets) accepts.push_back(accepted_rule(machine, set));
  merge_equivalent_states(moves, accepts);

  dfa result;
  result.next.resize(moves.size() * 256);
  for (size_t d = 0; d < moves.size(); ++d) {
    for (int b = 0; b < 256; ++b) result.next[d * 256 + b] = static_cast<std::uint16_t>(moves[d][class_of[b]]);
    result.accepts.push_back(static_cast<std::int16_t>(accepts[d]));
  }
  for (size_t d = 0; d < moves.size(); ++d) {
    describe_run(result, static_cast<int>(d));
    result.flags.push_back(leads_nowhere(result, static_cast<int>(d)) ? complete : 0);
  }
  result.start = 1;
  return result;
}
