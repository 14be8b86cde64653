/*
 * Turns the scanner's rules into one nondeterministic automaton. Each pattern is read by recursive
 * descent through a shared cursor, and each construct yields a fragment whose ends are joined to
 * its neighbours by empty moves. build_nfa then links start state 0 to every rule's fragment and
 * marks the fragment's end with the rule's index.
 */
#include "frontend/nfa.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// A piece of automaton under construction: enters at `in`, leaves at `out`
// (which has no moves yet).
struct fragment {
  int in;
  int out;
};

class pattern_compiler {
 public:
  explicit pattern_compiler(nfa& machine) : machine_(machine) {}

  fragment compile(const scanner_rule& rule) {
    text_ = rule.pattern;
    if (rule.kind != pattern_kind::regex) return compile_literal(rule);
    fragment f = alternation();
    // A stray ')' ends both sequence and alternation, so text left over here means a malformed
    // pattern: "a)b" stops at the ')'.
    if (*text_ != '\0') fail(rule.pattern);
    return f;
  }

 private:
  // States are named by index, because growing the vector may move them and a reference would not
  // survive the next call.
  int new_state() {
    machine_.states.emplace_back();
    return static_cast<int>(machine_.states.size()) - 1;
  }

  fragment reading(const byte_set& set) {
    int in = new_state();
    int out = new_state();
    machine_.states[in].bytes = set;
    machine_.states[in].next = out;
    return {in, out};
  }

  fragment empty() {
    int s = new_state();
    return {s, s};
  }

  void link(int from, int to) { machine_.states[from].empty_moves.push_back(to); }

  fragment then(fragment a, fragment b) {
    link(a.out, b.in);
    return {a.in, b.out};
  }

  // Operators and backslashes are plain bytes here. In a keyword each letter is read in either
  // case, so "if" also matches "If" and "IF".
  fragment compile_literal(const scanner_rule& rule) {
    fragment f = empty();
    for (const char* p = rule.pattern; *p; ++p) {
      byte_set set;
      unsigned char c = static_cast<unsigned char>(*p);
      set.set(c);
      if (rule.kind == pattern_kind::keyword && std::isalpha(c)) {
        set.set(static_cast<unsigned char>(std::tolower(c)));
        set.set(static_cast<unsigned char>(std::toupper(c)));
      }
      f = then(f, reading(set));
    }
    return f;
  }

  // alternation := sequence ('|' sequence)*
  fragment alternation() {
    fragment f = sequence();
    while (*text_ == '|') {
      ++text_;
      fragment g = sequence();
      // Further alternatives wrap the result so far: "a|b|c" is built as (a|b)|c. An empty
      // alternative is allowed, as an empty sequence is a single state.
      fragment joined = empty();
      int out = new_state();
      link(joined.in, f.in);
      link(joined.in, g.in);
      link(f.out, out);
      link(g.out, out);
      f = {joined.in, out};
    }
    return f;
  }

  // sequence := repeat*
  fragment sequence() {
    fragment f = empty();
    while (*text_ != '\0' && *text_ != '|' && *text_ != ')') f = then(f, repeat());
    return f;
  }

  // repeat := atom ('*' | '+' | '?')*
  fragment repeat() {
    fragment f = atom();
    for (;;) {
      char op = *text_;
      if (op != '*' && op != '+' && op != '?') return f;
      ++text_;
      // For "a*" the moves are in to a, a to out, in to out (skip) and a back to itself (repeat);
      // '+' lacks the skip and '?' the repeat. The fresh `out` keeps the rule that a fragment's
      // end has no moves yet.
      int in = new_state();
      int out = new_state();
      link(in, f.in);
      link(f.out, out);
      if (op != '+') link(in, out);
      if (op != '?') link(f.out, f.in);
      f = {in, out};
    }
  }

  // atom := '(' alternation ')' | '[' set ']' | '.' | escape | byte
  fragment atom() {
    // sequence stops before '|', ')' and the end of the text, so none of them arrives here. An
    // operator with nothing before it, like the star in "*a", is read as a plain byte.
    char c = *text_++;
    if (c == '(') {
      fragment f = alternation();
      if (*text_++ != ')') fail("missing )");
      return f;
    }
    if (c == '[') return reading(bracket());
    byte_set set;
    if (c == '.') {
      set.set();
      set.reset('\n');
      return reading(set);
    }
    set.set(c == '\\' ? escaped() : static_cast<unsigned char>(c));
    return reading(set);
  }

  // Inside [ ]: an optional ^, then bytes and ranges a-z.
  byte_set bracket() {
    bool negate = *text_ == '^';
    if (negate) ++text_;
    byte_set set;
    while (*text_ != ']') {
      if (*text_ == '\0') fail("missing ]");
      unsigned char lo = next_byte();
      unsigned char hi = lo;
      // A '-' right before the closing bracket is an ordinary byte: "[a-c]" holds a, b and c, but
      // "[a-]" holds a and '-'.
      if (text_[0] == '-' && text_[1] != ']') {
        ++text_;
        hi = next_byte();
      }
      // The int counter lets a range that ends at byte 255 finish; an unsigned char would wrap to
      // 0.
      for (int b = lo; b <= hi; ++b) set.set(static_cast<size_t>(b));
    }
    ++text_;
    // A negated set includes the newline unless it is listed, unlike '.'.
    return negate ? ~set : set;
  }

  unsigned char next_byte() {
    char c = *text_++;
    return c == '\\' ? escaped() : static_cast<unsigned char>(c);
  }

  unsigned char escaped() {
    char c = *text_++;
    if (c == 'n') return '\n';
    if (c == 't') return '\t';
    if (c == '\0') fail("trailing \\");
    return static_cast<unsigned char>(c);
  }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "bad scanner pattern: %s\n", what);
    std::abort();
  }

  nfa& machine_;
  const char* text_ = "";
};

}  // namespace

nfa build_nfa(std::span<const scanner_rule> rules) {
  nfa machine;
  pattern_compiler compiler(machine);
  // Made before any fragment, so that the start state has index 0.
  machine.states.emplace_back();
  machine.start = 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    fragment f = compiler.compile(rules[i]);
    machine.states[f.out].accepts = static_cast<int>(i);
    machine.states[0].empty_moves.push_back(f.in);
  }
  return machine;
}
