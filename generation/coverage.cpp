/*
 * Measures how much of a compiler a set of programs exercises, as pairs of reached and reachable.
 * Constructing a counter works out the reachable sets once, from the grammar walk and the scanner
 * rules. Each add() then compiles one source with a listener attached and sets bits in the reached
 * sets, so the order of the programs does not matter and a repeat changes nothing. Instructions
 * are found differently from the rest: their mnemonics are read back from the compiled program's
 * text. total() and unreached() only compare the two families of bit vectors, index by index.
 */
#include "generation/coverage.h"

#include <array>
#include <string_view>

#include "assembly/instruction_set.h"
#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "frontend/scanner_rules.h"
#include "generation/parse_walk.h"

namespace {

// Relies on read_failed being the last enumerator: a kind added after it would fall outside the
// name table and the message vectors sized by this count.
constexpr std::size_t kind_count = static_cast<std::size_t>(diagnostic_kind::read_failed) + 1;

// Indexed by the numeric value of the kind, so the order must follow the enum. A name left out
// here still compiles and leaves an empty name at the end of the table.
constexpr std::array<std::string_view, kind_count> kind_names = {
    "lexical_error",  "syntax_error",    "stack_exhausted", "syntax_error_count", "already_declared", "not_declared",
    "not_a_variable", "not_a_procedure", "usage",           "write_error",        "no_buffer_memory", "buffer_overflow",
    "read_failed"};

// The semantic messages, each with the production whose action draws it:
// a compiler can write the message if its grammar can reduce that
// production (the walk over its automaton found an input that does).
struct drawn_by {
  diagnostic_kind kind;
  // Compared as a whole string with the production text of the walk, so spacing and symbol names
  // must match the grammar exactly.
  std::string_view production;
};
constexpr drawn_by semantic_messages[] = {
    {diagnostic_kind::already_declared, "var_ids: ID"},
    {diagnostic_kind::not_declared, "expression: ID"},
    {diagnostic_kind::not_a_variable, "statement: ID ASSIGN expression"},
    {diagnostic_kind::not_a_procedure, "statement: ID OPEN CLOSE"},
};

// Rule numbers run one ahead of the production list: productions[0] is rule 1, hence the i + 1. A
// production that the grammar does not have gives false, and its message is then left out of the
// count instead of staying unreached for good.
bool reducible(const parse_walk& w, std::string_view production) {
  for (std::size_t i = 0; i < w.productions.size(); ++i)
    if (w.productions[i] == production) return w.reducing[i + 1].has_value();
  return false;
}

bool scanner_refuses_bytes() {
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::error) return true;
  return false;
}

// A production that holds its own left side nests without bound, so the
// parse stack can fill.
bool nests_without_bound(const parse_walk& w) {
  for (const char* text : w.productions) {
    std::string_view p = text;
    std::size_t colon = p.find(':');
    std::string_view lhs = p.substr(0, colon);
    std::string_view rhs = p.substr(colon + 1);
    // The search moves on by one character after each hit, so a longer symbol does not hide a
    // later match. For the left side `statement` in ` statement_list SEMI statement`, the first
    // hit is followed by `_` and is rejected, and the second ends the text and counts.
    for (std::size_t at = rhs.find(lhs); at != std::string_view::npos; at = rhs.find(lhs, at + 1)) {
      bool starts = at > 0 && rhs[at - 1] == ' ';
      bool ends = at + lhs.size() == rhs.size() || rhs[at + lhs.size()] == ' ';
      if (starts && ends) return true;
    }
  }
  return false;
}

// The mnemonic of a line of program text ("\tLOAD 0 3" gives LOAD); a
// label's line has none.
std::string_view mnemonic_of(std::string_view line) {
  // The tab is the only mark that tells an instruction from a label. An instruction without
  // operands has no space, so find() gives npos and the whole rest of the line is taken.
  if (line.empty() || line[0] != '\t') return {};
  line.remove_prefix(1);
  return line.substr(0, line.find(' '));
}

// Writes straight into the vectors of the counter that made it, so it must not outlive them. Bits
// are only set here, never cleared, which is what lets several compiles add up.
class counting_listener : public compile_listener {
 public:
  counting_listener(std::vector<bool>& rules, std::vector<bool>& states, std::vector<bool>& error_states,
                    std::vector<bool>& messages)
      : rules_(rules), states_(states), error_states_(error_states), messages_(messages) {}

  void shifted(int state, int) override { mark(states_, state); }
  // A reduction marks two things, the rule and the state that comes with it, so that states
  // entered through a nonterminal count as well as those entered by a shift.
  void reduced(int rule, int state, int) override {
    mark(rules_, rule);
    mark(states_, state);
  }
  void syntax_error(int state, int) override { mark(error_states_, state); }
  // The leading :: is needed: inside the class the plain name means this method, which hides the
  // type.
  void diagnostic(std::string_view, const ::diagnostic& made) override { mark(messages_, static_cast<int>(made.kind)); }

 private:
  static void mark(std::vector<bool>& seen, int at) {
    // Numbers outside the vector are dropped, negative ones included, so an event without a
    // counted slot does no harm.
    if (at >= 0 && static_cast<std::size_t>(at) < seen.size()) seen[static_cast<std::size_t>(at)] = true;
  }
  std::vector<bool>& rules_;
  std::vector<bool>& states_;
  std::vector<bool>& error_states_;
  std::vector<bool>& messages_;
};

// Something reached but not reachable is ignored, so the first number cannot exceed the second.
// With reachable {1, 1, 0} and reached {1, 0, 1} the figure is 1 of 2. Both vectors must have the
// same length, since one index serves both.
coverage_figure figure(const std::vector<bool>& reachable, const std::vector<bool>& reached) {
  coverage_figure f;
  for (std::size_t i = 0; i < reachable.size(); ++i) {
    if (!reachable[i]) continue;
    ++f.reachable;
    if (reached[i]) ++f.reached;
  }
  return f;
}

void list_unreached(std::vector<std::string>& out, std::string_view what, const std::vector<bool>& reachable,
                    const std::vector<bool>& reached, std::string (*name)(std::size_t)) {
  for (std::size_t i = 0; i < reachable.size(); ++i)
    if (reachable[i] && !reached[i]) out.push_back(std::string(what) + " " + name(i));
}

std::string number_name(std::size_t i) { return std::to_string(i); }
std::string kind_name(std::size_t i) { return std::string(kind_names[i]); }
std::string mnemonic_name(std::size_t i) { return std::string(mnemonics[i]); }

}  // namespace

coverage_counter::coverage_counter(const compiler& chosen) : chosen_(&chosen) {
  const parse_walk& w = walk_of(chosen);
  for (const auto& entering : w.entering) state_reachable_.push_back(entering.has_value());
  for (const auto& failing : w.failing) error_state_reachable_.push_back(failing.has_value());
  // Slot 0 belongs to no production. The walk uses rule 0 for "no reduction" and never fills it,
  // so it stays unreachable and out of the figures.
  for (const auto& reducing : w.reducing) rule_reachable_.push_back(reducing.has_value());
  // Kinds that no step below passes to can(), such as usage or write_error, stay unreachable and
  // are not counted.
  message_reachable_.assign(kind_count, false);
  auto can = [&](diagnostic_kind kind) { message_reachable_[static_cast<std::size_t>(kind)] = true; };
  if (scanner_refuses_bytes()) can(diagnostic_kind::lexical_error);
  // A single state that can refuse a token is enough for both messages: the error itself and the
  // count of errors.
  for (bool fails : error_state_reachable_) {
    if (!fails) continue;
    can(diagnostic_kind::syntax_error);
    can(diagnostic_kind::syntax_error_count);
  }
  if (nests_without_bound(w)) can(diagnostic_kind::stack_exhausted);
  for (const drawn_by& m : semantic_messages)
    if (reducible(w, m.production)) can(m.kind);
  // Every row of the instruction set is written by some construct of
  // every grammar: the frame's CALL, JMP and RET, LIT, LOAD and STO of
  // assignments, JFALSE of conditions, one instruction per operator.
  instruction_reachable_.assign(static_cast<std::size_t>(opcode_count), true);
  // The reached vectors take their sizes from the reachable ones, so they must come last. figure()
  // and list_unreached() depend on the equal lengths.
  rule_reached_.assign(rule_reachable_.size(), false);
  state_reached_.assign(state_reachable_.size(), false);
  error_state_reached_.assign(error_state_reachable_.size(), false);
  message_reached_.assign(message_reachable_.size(), false);
  instruction_reached_.assign(instruction_reachable_.size(), false);
}

void coverage_counter::add(std::string_view source) {
  counting_listener listener(rule_reached_, state_reached_, error_state_reached_, message_reached_);
  // Declared outside the inner block so that its text can still be read below, while the life of
  // `scope` is limited to the compile itself.
  described_program made;
  {
    compile_listening scope(&listener);
    made = describe(*chosen_, source, diagnostics_kept::none);
  }
  state_reached_[0] = true;  // every parse starts there
  std::string_view text = made.text;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline has end == npos, and end + 1 would wrap to 0 and give the same
    // text again without end. The empty view stops the loop instead.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view m = mnemonic_of(line);
    for (std::size_t i = 0; i < instruction_reached_.size(); ++i)
      if (mnemonics[i] == m) instruction_reached_[i] = true;
  }
}

// Changes nothing, so it can be asked between two calls of add() to follow the progress.
coverage coverage_counter::total() const {
  coverage c;
  c.productions = figure(rule_reachable_, rule_reached_);
  c.states = figure(state_reachable_, state_reached_);
  c.error_states = figure(error_state_reachable_, error_state_reached_);
  c.messages = figure(message_reachable_, message_reached_);
  c.instructions = figure(instruction_reachable_, instruction_reached_);
  return c;
}

// Gives lines such as "state 17" or "message not_declared", group by group and in index order
// within a group. The number after "production" is the rule number, one more than the index in the
// walk's production list.
std::vector<std::string> coverage_counter::unreached() const {
  std::vector<std::string> out;
  list_unreached(out, "production", rule_reachable_, rule_reached_, number_name);
  list_unreached(out, "state", state_reachable_, state_reached_, number_name);
  list_unreached(out, "error state", error_state_reachable_, error_state_reached_, number_name);
  list_unreached(out, "message", message_reachable_, message_reached_, kind_name);
  list_unreached(out, "instruction", instruction_reachable_, instruction_reached_, mnemonic_name);
  return out;
}

std::string coverage_line(const coverage& c) {
  auto part = [](std::string_view name, const coverage_figure& f) {
    return std::string(name) + " " + std::to_string(f.reached) + "/" + std::to_string(f.reachable);
  };
  return "coverage: " + part("productions", c.productions) + ", " + part("states", c.states) + ", " +
         part("error states", c.error_states) + ", " + part("messages", c.messages) + ", " +
         part("instructions", c.instructions);
}
