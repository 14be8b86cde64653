#include "bench/cases.h"

namespace {

// Stack budget: the parse stack holds 200 entries. A begin block open
// around the nested one costs one entry (its BEGN); the statements after
// the nested block cost two each (statement and ";") until the block's end
// is read; the if-else tree on top costs five per level.
constexpr int stack_entries = 199;
constexpr int tree_levels = 8;
constexpr int reserve = 24;  // the program head, the statement being read

// A chain of begin blocks `depth` deep; every block ends with `body`
// statements after the block nested in it.
void write_chain(Sink& out, Snippets& pieces, int depth, int body) {
  for (int d = 0; d < depth; ++d) out.put("begin\n");
  out.put(pieces.leaf());
  for (int d = 0; d < depth; ++d) {
    for (int s = 0; s < body; ++s) {
      out.put(";\nif ");
      out.put(pieces.condition());
      out.put(" then ");
      out.put(pieces.leaf());
      out.put(" else ");
      out.put(pieces.leaf());
    }
    out.put("\nend");
  }
}

void write_node(Sink& out, Snippets& pieces, int levels, int depth, int body) {
  if (levels == 0) return write_chain(out, pieces, depth, body);
  out.put("if ");
  out.put(pieces.condition());
  out.put(" then\n");
  write_node(out, pieces, levels - 1, depth, body);
  out.put("\nelse\n");
  write_node(out, pieces, levels - 1, depth, body);
}

}  // namespace

void write_nest(Sink& out, Level level, int depth) {
  Snippets pieces(level);
  int body = (stack_entries - 5 * tree_levels - reserve - depth) / 2;
  write_head(out, level);
  write_node(out, pieces, tree_levels, depth, body < 1 ? 1 : body);
  write_tail(out);
}
