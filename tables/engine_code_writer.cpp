#include "tables/engine_code_writer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "frontend/tokens.h"

namespace {

// How a block is entered: just after a shift (no lookahead), after a
// reduction in a state that read one (lookahead held), or after one in a
// state that did not (either).
enum class entry { fresh, read, unknown };

class engine_writer {
 public:
  engine_writer(const parse_table_data& t, const grammar_text& g) : t_(t), g_(g) {
    find_moves();
    for (int s = 0; s < t_.state_count; ++s)
      if (reduces(s)) note_reduction(s);
    for (int s = 0; s < t_.state_count; ++s)
      for (int terminal = 0; terminal < t_.terminal_count; ++terminal)
        if (shift(s, terminal) >= 0) note_entry(shift(s, terminal), entry::fresh);
  }

  void write(std::ostream& out, const std::string& name) {
    out << "template <typename bound>\nint " << name << "_parser() {\n"
        << "  semantic_value values[parse_stack_size] = {};\n  int states[parse_stack_size];\n"
        << "  semantic_value* const last = values + parse_stack_size - 1;\n"
        << "  semantic_value* top = values;\n  int* state = states;\n  int lookahead = no_token;\n";
    if (kept_[0]) out << "  states[0] = 0;\n";
    out << "  goto " << label(0, entry::fresh) << ";\n";
    for (int s = 0; s < t_.state_count; ++s) {
      if (reduced_at_once(s)) {
        write_shifts_reduced(out, s);  // the state's reduction is in them
        continue;
      }
      if (entered_by_token(s)) write_shift(out, s);
      if (s != t_.accept_state) write_state(out, s, name);
    }
    out << "}\n";
  }

 private:
  int shift(int s, int terminal) const { return t_.shift[s * t_.terminal_count + terminal]; }
  int go(int s, int lhs) const { return t_.go[s * t_.nonterminal_count + lhs - t_.terminal_count]; }
  bool reads(int s) const { return t_.reads[s] != 0; }
  bool reduces(int s) const { return s != t_.accept_state && t_.default_rule[s] != 0; }

  // Which symbol enters each state, and from where.
  void find_moves() {
    accessing_.assign(t_.state_count, -1);
    from_.assign(t_.state_count, {});
    kept_.assign(t_.state_count, false);
    for (int s = 0; s < t_.state_count; ++s) {
      for (int terminal = 0; terminal < t_.terminal_count; ++terminal)
        if (shift(s, terminal) >= 0) move(s, terminal, shift(s, terminal));
      for (int lhs = t_.terminal_count; lhs < t_.terminal_count + t_.nonterminal_count; ++lhs)
        if (go(s, lhs) >= 0) move(s, lhs, go(s, lhs));
    }
  }

  void move(int from, int symbol, int to) {
    accessing_[to] = symbol;
    from_[to].insert(from);
  }

  // The states that can lie `length` entries below the top when `s` is on
  // top of the stack.
  std::set<int> below(int s, int length) const {
    std::set<int> states{s};
    for (int i = 0; i < length; ++i) {
      std::set<int> earlier;
      for (int at : states) earlier.insert(from_[at].begin(), from_[at].end());
      states = earlier;
    }
    return states;
  }

  // Where the reduction in `s` goes, by the state below its right side.
  std::map<int, int> goto_targets(int s) const {
    int rule = t_.default_rule[s];
    std::map<int, int> targets;
    for (int under : below(s, t_.rule_length[rule])) targets[under] = go(under, t_.rule_lhs[rule]);
    return targets;
  }

  static bool one_target(const std::map<int, int>& targets) {
    for (const auto& [under, to] : targets)
      if (to != targets.begin()->second) return false;
    return true;
  }

  // A state is kept on the state stack only if a goto reads it there.
  void note_reduction(int s) {
    std::map<int, int> targets = goto_targets(s);
    if (targets.empty()) fail("a reduction with nowhere to go");
    // A state shifted and reduced at once goes by where it was shifted from.
    bool dispatch = !one_target(targets) && !reduced_at_once(s);
    for (const auto& [under, to] : targets) {
      if (to < 0) fail("a reduction with nowhere to go");
      if (dispatch) kept_[under] = true;
      note_entry(to, reads(s) ? entry::read : entry::unknown);
    }
  }

  void note_entry(int s, entry e) { entered_[s].insert(reads(s) ? e : entry::unknown); }

  // A block that reads no token has one label: it does not look at the lookahead.
  std::string label(int s, entry e) const {
    const char* suffix = !reads(s) || e == entry::unknown ? "" : e == entry::fresh ? "_fresh" : "_read";
    char text[32];
    std::snprintf(text, sizeof text, "s%d%s", s, suffix);
    return text;
  }

  bool entered(int s, entry e) const {
    auto it = entered_.find(s);
    return it != entered_.end() && it->second.count(e) != 0;
  }

  // The token_code enumerator (frontend/tokens.h) of a terminal's code,
  // as the scanner's code names it too.
  static const char* token_code_name(int terminal) {
    if (terminal == end_terminal) return "END_OF_INPUT";
    if (terminal < first_token_terminal) fail("a shift of a reserved terminal");
    return token(terminal - first_token_terminal + FIRST_TOKEN).name;
  }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "kelc-tables: %s\n", what);
    std::abort();
  }

  // The push of the state a token enters, with the token's value; shifting
  // "$end" accepts.
  void write_shift(std::ostream& out, int s) {
    int terminal = accessing_[s];
    out << "t" << s << ":  // shift " << t_.symbol_names[terminal] << "\n"
        << "  lookahead = no_token;\n  ++state;\n"
        << "  if (++top == last) return stack_exhausted(lookahead);\n";
    if (kept_[s]) out << "  *state = " << s << ";\n";
    if (s == t_.accept_state) {
      write_shifted(out, s);
      out << "  return 0;\n";
      return;
    }
    out << "  shift_value<bound, " << token_code_name(terminal) << ">(*top);\n";
    write_shifted(out, s);
    out << "  goto " << label(s, entry::fresh) << ";\n";
  }

  bool entered_by_token(int s) const { return accessing_[s] >= 0 && accessing_[s] < t_.terminal_count; }

  // A token that is at once reduced alone, by a state that reads nothing,
  // leaves the state it was shifted from under its left side. Each such
  // state shifts it with a block of its own, which knows where the
  // reduction goes: no jump on the state below, a jump on a value in
  // memory that the processor often mispredicts.
  bool reduced_at_once(int s) const {
    return entered_by_token(s) && !reads(s) && reduces(s) && t_.rule_length[t_.default_rule[s]] == 1 &&
           !one_target(goto_targets(s));
  }

  std::string shift_label(int from, int to) const {
    return "t" + std::to_string(to) + (reduced_at_once(to) ? "_from_" + std::to_string(from) : "");
  }

  void write_shifts_reduced(std::ostream& out, int s) {
    int rule = t_.default_rule[s];
    for (int from : from_[s]) {
      out << shift_label(from, s) << ":  // shift " << t_.symbol_names[accessing_[s]] << ", reduce "
          << g_.productions[rule - 1] << "\n"
          << "  lookahead = no_token;\n  ++state;\n"
          << "  if (++top == last) return stack_exhausted(lookahead);\n"
          // Nothing is pushed above the state, so it is never kept.
          << "  shift_value<bound, " << token_code_name(accessing_[s]) << ">(*top);\n";
      write_shifted(out, s);
      out << "  reduce_value<bound, " << rule << ", 1>(top);\n";
      write_goto(out, rule, go(from, t_.rule_lhs[rule]), entry::unknown, "  ");
    }
  }

  void write_state(std::ostream& out, int s, const std::string& name) {
    out << "// state " << s << "\n";
    if (reads(s)) write_read(out, s, name);
    if (reduces(s)) {
      if (!reads(s)) out << "s" << s << ":\n";
      write_reduction(out, s);
    }
  }

  // Reads a token unless one is held, then shifts it or falls through to
  // the state's reduction (or reports it).
  void write_read(std::ostream& out, int s, const std::string& name) {
    std::string base = label(s, entry::unknown);
    bool unknown = entered(s, entry::unknown);
    if (unknown) out << base << ":\n  if (lookahead != no_token) goto " << base << "_read;\n";
    if (entered(s, entry::fresh) || s == 0) out << base << "_fresh:\n";
    if (unknown || entered(s, entry::fresh) || s == 0)
      out << "  lookahead = yylex();\n  if constexpr (recording_build) record_read(lookahead);\n";
    if (unknown || entered(s, entry::read)) out << base << "_read:\n";
    out << "  switch (lookahead) {\n";
    for (int terminal = 0; terminal < t_.terminal_count; ++terminal)
      if (shift(s, terminal) >= 0)
        out << "    case " << token_code_name(terminal) << ": goto " << shift_label(s, shift(s, terminal)) << ";\n";
    out << "    default:\n";
    if (shift(s, end_terminal) >= 0)
      out << "      if (lookahead < 0) goto " << shift_label(s, shift(s, end_terminal)) << ";\n";
    if (reduces(s))
      out << "      break;\n  }\n";
    else
      out << "      return syntax_error(" << name << "_tables, " << s << ", lookahead);\n  }\n";
  }

  void write_reduction(std::ostream& out, int s) {
    int rule = t_.default_rule[s];
    int length = t_.rule_length[rule];
    out << "  // reduce " << g_.productions[rule - 1] << "\n"
        << "  reduce_value<bound, " << rule << ", " << length << ">(top);\n";
    if (length == 0) out << "  ++state;\n  if (++top == last) return stack_exhausted(lookahead);\n";
    if (length > 1) out << "  state -= " << length - 1 << ";\n  top -= " << length - 1 << ";\n";
    entry next = reads(s) ? entry::read : entry::unknown;
    std::map<int, int> targets = goto_targets(s);
    if (one_target(targets)) {
      write_goto(out, rule, targets.begin()->second, next, "  ");
      return;
    }
    std::map<int, std::vector<int>> by_target;
    for (const auto& [under, to] : targets) by_target[to].push_back(under);
    out << "  switch (state[-1]) {\n";
    for (const auto& [to, unders] : by_target) {
      out << "   ";
      for (int under : unders) out << " case " << under << ":";
      out << "\n";
      write_goto(out, rule, to, next, "      ");
    }
    out << "    default: __builtin_unreachable();\n  }\n";
  }

  // The recording build's hooks (frontend/recording.h) of a shift and a
  // reduction, after the action. The engine is a template, so that the
  // compilers' engines discard the calls when they are instantiated: their
  // code is as if the calls were not written at all.
  static void write_shifted(std::ostream& out, int s) {
    out << "  if constexpr (recording_build) record_shifted(" << s << ", static_cast<int>(top - values));\n";
  }

  void write_goto(std::ostream& out, int rule, int to, entry next, const char* indent) {
    if (kept_[to]) out << indent << "*state = " << to << ";\n";
    out << indent << "if constexpr (recording_build) record_reduced(" << rule << ", " << to
        << ", static_cast<int>(top - values));\n";
    out << indent << "goto " << label(to, next) << ";\n";
  }

  const parse_table_data& t_;
  const grammar_text& g_;
  std::vector<int> accessing_;       // per state: the symbol that enters it; -1 for the start
  std::vector<std::set<int>> from_;  // per state: the states that move into it
  std::vector<bool> kept_;           // per state: pushed on the state stack
  std::map<int, std::set<entry>> entered_;
};

}  // namespace

void write_engine_code(std::ostream& out, const parse_table_data& tables, const grammar_text& grammar,
                       const std::string& name) {
  engine_writer writer(tables, grammar);
  writer.write(out, name);
}
