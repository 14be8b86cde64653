/*
 * Explores a grammar's parse automaton breadth first and records, for each state and rule it
 * meets, an input that gets there. walk() builds the tables, then takes configurations (a stack
 * and the input that led to it) from a queue and feeds each possible terminal to a copy through
 * table_parser. The parser reports the states entered and rules reduced through callbacks, and
 * note() keeps the first input for each. walk_of() caches the result per grammar, so callers share
 * one walk.
 */
#include "generation/parse_walk.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "describe/describe.h"
#include "frontend/grammar.h"
#include "frontend/tokens.h"
#include "generation/token_text.h"

namespace {

// What feeding one terminal to a stack did.
enum class step_end { shifted, accepted, refused };

struct step_result {
  step_end end = step_end::shifted;
  int state = 0;  // where it was refused
};

// The engine's steps over the tables, with what each enters and reduces.
class table_parser {
 public:
  explicit table_parser(const parse_table_data& t) : t_(t) {}

  template <typename on_enter, typename on_reduce>
  step_result feed(std::vector<int>& stack, int terminal, on_enter&& entered, on_reduce&& reduced) const {
    for (;;) {
      int state = stack.back();
      int target = t_.shift[static_cast<std::size_t>(state * t_.terminal_count + terminal)];
      // A shift needs both a state that reads and a target that is not negative. Otherwise the
      // default reduction is made without regard to the terminal, so a wrong token may cause
      // several reductions before a state without a default rule refuses it; that last state is
      // the one reported.
      if (t_.reads[static_cast<std::size_t>(state)] != 0 && target >= 0) {
        stack.push_back(target);
        entered(target);
        if (target == t_.accept_state) return {step_end::accepted, target};
        settle(stack, entered, reduced);
        return {step_end::shifted, target};
      }
      int rule = t_.default_rule[static_cast<std::size_t>(state)];
      if (rule == 0) return {step_end::refused, state};
      reduce(stack, rule, entered, reduced);
    }
  }

  // The reductions of states that read nothing, done before the next read.
  template <typename on_enter, typename on_reduce>
  void settle(std::vector<int>& stack, on_enter&& entered, on_reduce&& reduced) const {
    while (t_.reads[static_cast<std::size_t>(stack.back())] == 0) {
      int rule = t_.default_rule[static_cast<std::size_t>(stack.back())];
      if (rule == 0) return;
      reduce(stack, rule, entered, reduced);
    }
  }

 private:
  template <typename on_enter, typename on_reduce>
  void reduce(std::vector<int>& stack, int rule, on_enter&& entered, on_reduce&& reduced) const {
    // Pops one state per symbol of the right side, none for an empty production. The state then on
    // top is where the left side is entered from, so the order of pop and lookup is fixed.
    stack.resize(stack.size() - static_cast<std::size_t>(t_.rule_length[static_cast<std::size_t>(rule)]));
    int lhs = t_.rule_lhs[static_cast<std::size_t>(rule)];
    // Nonterminals are numbered after the terminals, while the table's columns start at 0: with 30
    // terminals, left side 32 is column 2.
    int target = t_.go[static_cast<std::size_t>(stack.back() * t_.nonterminal_count + lhs - t_.terminal_count)];
    stack.push_back(target);
    reduced(rule);
    entered(target);
  }

  const parse_table_data& t_;
};

// Configurations are told apart by the top of their stack: deep enough
// that a reduction lands where it would in any longer stack of the same
// top, few enough that the walk stays small.
constexpr std::size_t key_depth = 4;

// The stack {0, 3, 7, 9, 12} gives the key {3, 7, 9, 12}; a stack of four states or fewer is its
// own key.
std::vector<int> key_of(const std::vector<int>& stack) {
  std::size_t from = stack.size() > key_depth ? stack.size() - key_depth : 0;
  return {stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end()};
}

struct configuration {
  std::vector<int> stack;
  terminal_string input;
};

// The first input wins. The queue hands out inputs in order of length, so the first to arrive is
// the shortest this walk finds.
void note(std::optional<terminal_string>& slot, const terminal_string& input) {
  if (!slot) slot = input;
}

std::unique_ptr<parse_walk> walk(const grammar_text& grammar) {
  auto out = std::make_unique<parse_walk>();
  out->tables = build_parse_automaton(grammar).tables;
  out->productions.assign(grammar.productions.begin(), grammar.productions.end());
  const parse_table_data& t = out->tables;
  out->entering.resize(static_cast<std::size_t>(t.state_count));
  out->failing.resize(static_cast<std::size_t>(t.state_count));
  out->failing_on_token.resize(static_cast<std::size_t>(t.state_count));
  out->reducing.resize(t.rule_lhs.size());
  // The start state is on the stack from the beginning and no callback reports it, so its empty
  // input is set by hand.
  out->entering[0] = terminal_string{};
  table_parser parser(t);

  std::deque<configuration> queue;
  std::map<std::vector<int>, bool> seen;
  configuration first{{0}, {}};
  parser.settle(
      first.stack, [&](int s) { note(out->entering[static_cast<std::size_t>(s)], {}); },
      [&](int r) { note(out->reducing[static_cast<std::size_t>(r)], {}); });
  seen[key_of(first.stack)] = true;
  queue.push_back(std::move(first));
  while (!queue.empty()) {
    configuration now = std::move(queue.front());
    queue.pop_front();
    for (int terminal : deliverable_terminals()) {
      // Each terminal gets its own copy, because feed() changes the stack even when it ends in a
      // refusal.
      configuration next{now.stack, now.input};
      next.input.push_back(terminal);
      auto entered = [&](int s) { note(out->entering[static_cast<std::size_t>(s)], next.input); };
      auto reduced = [&](int r) { note(out->reducing[static_cast<std::size_t>(r)], next.input); };
      step_result result = parser.feed(next.stack, terminal, entered, reduced);
      if (result.end == step_end::refused) {
        note(out->failing[static_cast<std::size_t>(result.state)], next.input);
        // Kept apart from `failing` so that a caller can have an input whose refused symbol is a
        // real token and not the end of the source.
        if (terminal != end_terminal) note(out->failing_on_token[static_cast<std::size_t>(result.state)], next.input);
      }
      if (result.end != step_end::shifted) continue;
      // A key seen before is dropped. States are finite and keys at most four long, so there are
      // finitely many keys and the walk must end.
      if (!seen.emplace(key_of(next.stack), true).second) continue;
      queue.push_back(std::move(next));
    }
  }
  return out;
}

}  // namespace

const std::vector<int>& deliverable_terminals() {
  static const std::vector<int> all = [] {
    std::vector<int> list;
    // Starts at the end of input and leaves out terminals without a text, as no source could be
    // written for them.
    for (int terminal = end_terminal; terminal < first_token_terminal + (LAST_TOKEN - FIRST_TOKEN + 1); ++terminal)
      if (terminal_text(terminal)) list.push_back(terminal);
    return list;
  }();
  return all;
}

const parse_walk& walk_of(const compiler& chosen) {
  // One walk per grammar, made when first asked for: kelc and kelc-proc share theirs.
  static std::mutex guard;
  static std::map<const grammar_text*, std::unique_ptr<parse_walk>> made;
  std::lock_guard<std::mutex> lock(guard);
  // The key is the grammar's address, so the grammar must stay where it is. The lock is held while
  // the walk is built, so a second thread waits instead of building its own. The walk lives behind
  // a pointer, and the reference returned stays valid as the map grows.
  std::unique_ptr<parse_walk>& known = made[&chosen.grammar()];
  if (!known) known = walk(chosen.grammar());
  return *known;
}
