#include "describe/grouping.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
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

// A leaf is an operand as written (a number, a name, a parenthesised
// expression); an inner node an operator, its left operand null for `not`.
struct node {
  std::string_view text;
  bool leaf = true;
  kind op = kind::comparison;
  std::unique_ptr<node> left, right;
};

using tree = std::unique_ptr<node>;

tree leaf(std::string_view text) {
  auto n = std::make_unique<node>();
  n->text = text;
  return n;
}

tree inner(std::string_view text, kind op, tree left, tree right) {
  auto n = std::make_unique<node>();
  n->text = text;
  n->leaf = false;
  n->op = op;
  n->left = std::move(left);
  n->right = std::move(right);
  return n;
}

using span_key = std::pair<std::uint64_t, std::uint64_t>;

source_span whole(const operator_use& o) {
  source_span s = o.left ? *o.left : o.op;
  s.end = o.right.end;
  s.end_line = o.right.end_line;
  s.end_column = o.right.end_column;
  return s;
}

struct reader {
  std::string_view source;
  const std::vector<operator_use>& operators;
  std::map<span_key, std::size_t> by_span;  // an operator by the bytes of its whole expression

  // An operand as the compiler grouped it: an operator whose whole
  // expression is exactly these bytes, or else a leaf.
  tree as_grouped(const source_span& s) const {
    auto found = by_span.find({s.begin, s.end});
    if (found == by_span.end()) return leaf(s.text(source));
    const operator_use& o = operators[found->second];
    return inner(o.op.text(source), kind_of(o.instruction), o.left ? as_grouped(*o.left) : nullptr,
                 as_grouped(o.right));
  }
};

// The operands and operators of a grouped tree, in the order written.
void flatten(const node& n, std::vector<const node*>& out) {
  if (n.leaf) {
    out.push_back(&n);
    return;
  }
  if (n.left) flatten(*n.left, out);
  out.push_back(&n);
  flatten(*n.right, out);
}

// Ordinary grouping of a flat sequence, by precedence climbing: each level
// left to right, `not` applying to what binds tighter than itself.
struct climber {
  const std::vector<const node*>& items;
  std::size_t at = 0;

  tree operand() {
    const node* n = items[at++];
    if (n->leaf) return leaf(n->text);
    return inner(n->text, n->op, nullptr, expression(precedence(kind::negation) + 1));
  }

  tree expression(int least) {
    tree left = operand();
    while (at < items.size() && precedence(items[at]->op) >= least) {
      const node* op = items[at++];
      tree right = expression(precedence(op->op) + 1);
      left = inner(op->text, op->op, std::move(left), std::move(right));
    }
    return left;
  }
};

// What a tree computes, written so that two trees that compute the same
// value by the associative laws write the same: sums as signed terms,
// `*`, `and` and `or` chains as lists.
void terms(const node& n, bool negated, std::string& out);
std::string meaning(const node& n);

void chain(const node& n, kind k, std::string& out) {
  if (!n.leaf && n.op == k) {
    chain(*n.left, k, out);
    chain(*n.right, k, out);
    return;
  }
  out += meaning(n);
  out += ',';
}

void terms(const node& n, bool negated, std::string& out) {
  bool additive = !n.leaf && (n.op == kind::sum || n.op == kind::difference);
  if (!additive) {
    out += negated ? '-' : '+';
    out += meaning(n);
    return;
  }
  terms(*n.left, negated, out);
  terms(*n.right, negated != (n.op == kind::difference), out);
}

std::string meaning(const node& n) {
  if (n.leaf) return std::string(n.text);
  std::string out = "(";
  switch (n.op) {
    case kind::sum:
    case kind::difference: terms(n, false, out); break;
    case kind::product:
    case kind::conjunction:
    case kind::disjunction:
      out += std::string(n.text) + ':';
      chain(n, n.op, out);
      break;
    default:
      out += std::string(n.text) + ':';
      if (n.left) out += meaning(*n.left) + ',';
      out += meaning(*n.right);
  }
  return out + ')';
}

// Fully parenthesised: every operand that is itself an operation.
void write(const node& n, std::string& out) {
  auto operand = [&out](const node& o) {
    if (o.leaf) return write(o, out);
    out += '(';
    write(o, out);
    out += ')';
  };
  if (n.leaf) {
    out += one_line(n.text);
    return;
  }
  if (n.left) {
    operand(*n.left);
    out += ' ';
  }
  out += n.text;
  out += ' ';
  operand(*n.right);
}

std::string written(const node& n) {
  std::string out;
  write(n, out);
  return out;
}

}  // namespace

std::string one_line(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string trap_words(const grouping_trap& trap, std::string_view source) {
  return "'" + one_line(trap.expression.text(source)) + "' groups as '" + trap.as_grouped + "', not as '" +
         trap.as_usual + "'";
}

std::vector<grouping_trap> grouping_traps(const program_description& described, std::string_view source) {
  reader r{source, described.operators, {}};
  for (std::size_t i = 0; i < described.operators.size(); ++i) {
    source_span s = whole(described.operators[i]);
    r.by_span.emplace(span_key{s.begin, s.end}, i);
  }
  // An operator that is no other operator's operand heads an expression.
  std::set<span_key> operand;
  for (const operator_use& o : described.operators) {
    if (o.left) operand.insert({o.left->begin, o.left->end});
    operand.insert({o.right.begin, o.right.end});
  }
  std::vector<grouping_trap> traps;
  for (const operator_use& o : described.operators) {
    source_span s = whole(o);
    if (operand.contains({s.begin, s.end})) continue;
    tree grouped = r.as_grouped(s);
    std::vector<const node*> items;
    flatten(*grouped, items);
    climber c{items};
    tree usual = c.expression(0);
    if (meaning(*grouped) == meaning(*usual)) continue;
    traps.push_back({s, written(*grouped), written(*usual)});
  }
  std::sort(traps.begin(), traps.end(),
            [](const grouping_trap& a, const grouping_trap& b) { return a.expression.begin < b.expression.begin; });
  return traps;
}
