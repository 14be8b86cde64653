#include <cmath>

#include "bench/cases.h"

namespace {

// Statement lists are right-recursive: a block holds about two stack
// entries per statement until its end is read, plus the head of the
// statement that opened it. Nested blocks add up, so this budget is shared
// out among the levels; the rest of the 200 entries is for the program
// header and the innermost statement.
constexpr int stack_budget = 160;

int cost_of_level(int fanout) { return 2 * fanout + 2; }

// `levels` nested blocks; the outermost holds `outer` statements, every
// other one `fanout`.
struct Shape {
  int levels;
  int fanout;
  int outer;
};

// The fewest levels whose allowed fanout reaches `statements` in total.
Shape choose_shape(double statements) {
  for (int levels = 1;; ++levels) {
    int fanout = static_cast<int>(std::ceil(std::pow(statements, 1.0 / levels) - 1e-9));
    if (fanout < 2) fanout = 2;
    if (cost_of_level(fanout) * levels > stack_budget) continue;
    // Fill the inner levels and trim the outermost to the count asked for.
    int outer = static_cast<int>(std::ceil(statements / std::pow(fanout, levels - 1) - 1e-9));
    return {levels, fanout, outer};
  }
}

void write_small(Sink& out, Snippets& pieces, int indent, bool as_if) {
  out.indent(indent);
  if (as_if) {
    out.put("if ");
    out.put(pieces.condition());
    out.put(" then ");
    out.put(pieces.leaf());
    out.put(" else ");
  } else {
    out.put("while ");
    out.put(pieces.condition());
    out.put(" do ");
  }
  out.put(pieces.leaf());
}

void write_statements(Sink& out, Snippets& pieces, Shape shape, int level, int indent) {
  const int count = level == 1 ? shape.outer : shape.fanout;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.put(";\n");
    if (level == shape.levels) {
      write_small(out, pieces, indent, i % 2 == 0);
      continue;
    }
    out.indent(indent);
    out.put(i % 2 == 0 ? "while " : "if ");
    out.put(pieces.condition());
    out.put(i % 2 == 0 ? " do begin\n" : " then begin\n");
    write_statements(out, pieces, shape, level + 1, indent + 2);
    out.put('\n');
    out.indent(indent);
    out.put("end");
  }
}

}  // namespace

void write_wide(Sink& out, Level level, int depth) {
  // The tree of the same depth has 2^depth leaves and as many branches; this
  // many small statements of one or two assignments come out at about the
  // same size.
  Shape shape = choose_shape(0.7 * std::ldexp(1.0, depth));
  Snippets pieces(level);
  write_head(out, level);
  out.put("begin\n");
  write_statements(out, pieces, shape, 1, 2);
  out.put("\nend");
  write_tail(out);
}
