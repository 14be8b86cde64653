#include "describe/grouping.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "frontend/parser.h"

// Expressions are trees of operators whose depth the parse stack bounds
// (frontend/parser.h): every function here may recurse.
static_assert(parse_stack_size <= 1000, "the recursion below is bounded by the parse stack");

namespace {

// Ordinary precedence, higher binds tighter; `not` is the one prefix
// operator.
enum class kind { product, quotient, sum, difference, comparison, negation, conjunction, disjunction };

// By the instruction the compiler made of the operator, not by its
// spelling: `NOT` and `not`, `<>` and `<` are told apart by the scanner.
kind kind_of(opcode instruction) {
  switch (instruction) {
    case opcode::mult: return kind::product;
    case opcode::div: return kind::quotient;
    case opcode::add: return kind::sum;
    case opcode::sub: return kind::difference;
    case opcode::not_: return kind::negation;
    case opcode::and_: return kind::conjunction;
    case opcode::or_: return kind::disjunction;
    default: return kind::comparison;
  }
}

int precedence(kind k) {
  switch (k) {
    case kind::product:
    case kind::quotient: return 5;
    case kind::sum:
    case kind::difference: return 4;
    case kind::comparison: return 3;
    case kind::negation: return 2;
    case kind::conjunction: return 1;
    case kind::disjunction: return 0;
  }
  return 0;
}

// `text` on one line, appended to `out`: runs of blanks and line ends
// become one space, none at either end.
void append_one_line(std::string_view text, std::string& out) {
  bool blank = false, any = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      blank = true;
      continue;
    }
    if (blank && any) out += ' ';
    blank = false;
    any = true;
    out += c;
  }
}

// The trees of one expression, in a pool of nodes kept from one expression
// to the next, so that checking one allocates nothing once the pool has
// grown to the largest. A leaf is an operand as written (a number, a name,
// a parenthesised expression); an inner node an operator, its left operand
// `none` for `not`.
constexpr std::uint32_t none = UINT32_MAX;

struct node {
  std::string_view text;
  bool leaf = true;
  kind op = kind::comparison;
  std::uint32_t left = none, right = none;
};

// For each operator of the description: its operands that are operators
// (by index into the description's list), and how many operators its
// expression holds.
struct operands {
  std::uint32_t left = none, right = none;
  std::uint32_t count = 1;
};

source_bytes whole(const operator_use& o) { return {o.has_left ? o.left.begin : o.op.begin, o.right.end}; }

bool same_bytes(const source_bytes& a, const source_bytes& b) { return a.begin == b.begin && a.end == b.end; }

struct checker {
  std::string_view source;
  const program_description& described;
  const std::vector<operator_use>& operators;
  std::vector<operands> links;
  std::vector<node> pool;
  std::vector<std::uint32_t> items;  // a grouped tree's nodes in the order written
  std::size_t at = 0;                // the climber's place in items
  std::string grouped_meaning, usual_meaning;
  std::vector<grouping_trap> traps;

  std::uint32_t add(node n) {
    pool.push_back(n);
    return static_cast<std::uint32_t>(pool.size() - 1);
  }
  std::uint32_t leaf(std::string_view text) { return add({text, true, kind::comparison, none, none}); }
  std::uint32_t inner(std::string_view op, kind k, std::uint32_t left, std::uint32_t right) {
    return add({op, false, k, left, right});
  }

  // An operand as the compiler grouped it: the operator whose whole
  // expression it is, or else a leaf.
  std::uint32_t operand(std::uint32_t op, const source_bytes& s) {
    return op == none ? leaf(s.text(source)) : as_grouped(op);
  }
  std::uint32_t as_grouped(std::uint32_t i) {
    const operator_use& o = operators[i];
    std::uint32_t left = o.has_left ? operand(links[i].left, o.left) : none;
    std::uint32_t right = operand(links[i].right, o.right);
    return inner(o.op.text(source), kind_of(o.instruction), left, right);
  }

  void check(std::uint32_t head);
  bool same_tree(std::uint32_t a, std::uint32_t b) const;
  bool meanings_differ_at_root(std::uint32_t a, std::uint32_t b) const;
  void flatten(std::uint32_t n);
  std::uint32_t climb_operand();
  std::uint32_t climb(int least);
  void chain(std::uint32_t n, kind k, std::string& out);
  void terms(std::uint32_t n, bool negated, std::string& out);
  void meaning(std::uint32_t n, std::string& out);
  void write(std::uint32_t n, std::string& out);
};

// The operands and operators of a grouped tree, in the order written.
void checker::flatten(std::uint32_t n) {
  if (pool[n].leaf) {
    items.push_back(n);
    return;
  }
  if (pool[n].left != none) flatten(pool[n].left);
  items.push_back(n);
  flatten(pool[n].right);
}

// Ordinary grouping of the flat sequence, by precedence climbing: each
// level left to right, `not` applying to what binds tighter than itself.
std::uint32_t checker::climb_operand() {
  std::uint32_t n = items[at++];
  if (pool[n].leaf) return n;
  std::uint32_t right = climb(precedence(kind::negation) + 1);
  return inner(pool[n].text, pool[n].op, none, right);
}

std::uint32_t checker::climb(int least) {
  std::uint32_t left = climb_operand();
  while (at < items.size() && precedence(pool[items[at]].op) >= least) {
    std::uint32_t op = items[at++];
    std::uint32_t right = climb(precedence(pool[op].op) + 1);
    left = inner(pool[op].text, pool[op].op, left, right);
  }
  return left;
}

// What a tree computes, written so that two trees that compute the same
// value by the associative laws write the same: sums as signed terms,
// `*`, `and` and `or` chains as lists.
void checker::chain(std::uint32_t n, kind k, std::string& out) {
  if (!pool[n].leaf && pool[n].op == k) {
    chain(pool[n].left, k, out);
    chain(pool[n].right, k, out);
    return;
  }
  meaning(n, out);
  out += ',';
}

void checker::terms(std::uint32_t n, bool negated, std::string& out) {
  const node& t = pool[n];
  bool additive = !t.leaf && (t.op == kind::sum || t.op == kind::difference);
  if (!additive) {
    out += negated ? '-' : '+';
    meaning(n, out);
    return;
  }
  terms(t.left, negated, out);
  terms(t.right, negated != (t.op == kind::difference), out);
}

void checker::meaning(std::uint32_t n, std::string& out) {
  const node& t = pool[n];
  if (t.leaf) {
    out += t.text;
    return;
  }
  out += '(';
  switch (t.op) {
    case kind::sum:
    case kind::difference: terms(n, false, out); break;
    case kind::product:
    case kind::conjunction:
    case kind::disjunction:
      out += t.text;
      out += ':';
      chain(n, t.op, out);
      break;
    default:
      out += t.text;
      out += ':';
      if (t.left != none) {
        meaning(t.left, out);
        out += ',';
      }
      meaning(t.right, out);
  }
  out += ')';
}

// Fully parenthesised: every operand that is itself an operation.
void checker::write(std::uint32_t n, std::string& out) {
  auto operand = [this, &out](std::uint32_t o) {
    if (pool[o].leaf) return write(o, out);
    out += '(';
    write(o, out);
    out += ')';
  };
  const node& t = pool[n];
  if (t.leaf) {
    append_one_line(t.text, out);
    return;
  }
  if (t.left != none) {
    operand(t.left);
    out += ' ';
  }
  out += t.text;
  out += ' ';
  operand(t.right);
}

// Whether the meanings of two trees (both operators) are sure to differ
// by their roots alone, without writing them: a root that is not a sum or
// a difference writes its operator's text and a colon first, and a sum's
// or a difference's meaning begins with the sign of a term, which no other
// operator's text does. So the meanings differ where the roots' texts do,
// unless both roots are sums or differences, whose terms decide. Most
// traps differ so (`a * b + c`: `*` against `+`).
bool checker::meanings_differ_at_root(std::uint32_t a, std::uint32_t b) const {
  auto additive = [](kind k) { return k == kind::sum || k == kind::difference; };
  const node &x = pool[a], &y = pool[b];
  if (additive(x.op) && additive(y.op)) return false;
  return x.text != y.text;
}

// Two trees of the same expression grouped alike: the same operators over
// the same operands (the climber takes the grouped tree's leaves and
// operators as they are). Alike, they mean the same, whatever their
// meanings would write.
bool checker::same_tree(std::uint32_t a, std::uint32_t b) const {
  const node &x = pool[a], &y = pool[b];
  if (x.leaf || y.leaf) return a == b;
  if (x.text.data() != y.text.data()) return false;
  if ((x.left == none) != (y.left == none)) return false;
  if (x.left != none && !same_tree(x.left, y.left)) return false;
  return same_tree(x.right, y.right);
}

// The expression headed by operator `head`, which no other operator takes
// as its operand. One operator alone groups only one way.
void checker::check(std::uint32_t head) {
  if (links[head].count < 2) return;
  pool.clear();
  items.clear();
  std::uint32_t grouped = as_grouped(head);
  flatten(grouped);
  at = 0;
  std::uint32_t usual = climb(0);
  if (same_tree(grouped, usual)) return;
  if (!meanings_differ_at_root(grouped, usual)) {
    grouped_meaning.clear();
    usual_meaning.clear();
    meaning(grouped, grouped_meaning);
    meaning(usual, usual_meaning);
    if (grouped_meaning == usual_meaning) return;
  }
  grouping_trap trap{described.place(whole(operators[head])), {}, {}};
  // Each reading is at most the expression's operands and operators, one
  // blank between them and two parentheses per operator: made in one piece.
  std::size_t room = 2 * trap.expression.size() + 4 * items.size();
  trap.as_grouped.reserve(room);
  trap.as_usual.reserve(room);
  write(grouped, trap.as_grouped);
  write(usual, trap.as_usual);
  traps.push_back(std::move(trap));
}

}  // namespace

std::string one_line(std::string_view text) {
  std::string out;
  append_one_line(text, out);
  return out;
}

void append_trap_words(const grouping_trap& trap, std::string_view source, std::string& out) {
  std::string_view expression = trap.expression.text(source);
  // Room for it all at once: a program may hold thousands of traps.
  out.reserve(out.size() + expression.size() + trap.as_grouped.size() + trap.as_usual.size() + 28);
  out += '\'';
  append_one_line(expression, out);
  out += "' groups as '";
  out += trap.as_grouped;
  out += "', not as '";
  out += trap.as_usual;
  out += '\'';
}

std::string trap_words(const grouping_trap& trap, std::string_view source) {
  std::string words;
  append_trap_words(trap, source, words);
  return words;
}

// The compiler records an operator when it reduces it, after everything
// inside it: the description lists each expression's operators after its
// operands' (post-order), and an operator's operands are the expressions
// that ended last before it. So one pass with a stack of the expressions not
// yet taken as an operand finds each operator's operands: those on the
// stack that begin inside its expression are inside it, its operands or
// expressions in parentheses there, which no later operator takes.
std::vector<grouping_trap> grouping_traps(const program_description& described, std::string_view source) {
  const std::vector<operator_use>& operators = described.operators;
  checker c{source, described, operators, std::vector<operands>(operators.size()), {}, {}, 0, {}, {}, {}};
  std::vector<std::uint32_t> open;  // operators no later operator has taken yet
  for (std::uint32_t i = 0; i < operators.size(); ++i) {
    const operator_use& o = operators[i];
    std::uint64_t begin = whole(o).begin;
    operands& mine = c.links[i];
    while (!open.empty() && whole(operators[open.back()]).begin >= begin) {
      std::uint32_t inside = open.back();
      open.pop_back();
      source_bytes s = whole(operators[inside]);
      if (mine.right == none && same_bytes(s, o.right)) {
        mine.right = inside;
      } else if (mine.left == none && o.has_left && same_bytes(s, o.left)) {
        mine.left = inside;
      } else {
        c.check(inside);
        continue;
      }
      mine.count += c.links[inside].count;
    }
    open.push_back(i);
  }
  for (std::uint32_t head : open) c.check(head);
  std::sort(c.traps.begin(), c.traps.end(),
            [](const grouping_trap& a, const grouping_trap& b) { return a.expression.begin < b.expression.begin; });
  return std::move(c.traps);
}
