#include "bench/cases.h"

namespace {

// The parse stack holds about five entries per open if-else and six per
// open while-begin (the head, and the first statement with its ";" while
// the second is read). Alternating the two keeps depth 22 well under the
// 200-entry limit while every node still has two children.
void write_node(Sink& out, Snippets& pieces, int depth);

void write_if(Sink& out, Snippets& pieces, int depth) {
  out.put("if ");
  out.put(pieces.condition());
  out.put(" then\n");
  write_node(out, pieces, depth - 1);
  out.put("\nelse\n");
  write_node(out, pieces, depth - 1);
}

void write_while(Sink& out, Snippets& pieces, int depth) {
  out.put("while ");
  out.put(pieces.condition());
  out.put(" do begin\n");
  write_node(out, pieces, depth - 1);
  out.put(";\n");
  write_node(out, pieces, depth - 1);
  out.put("\nend");
}

// Statements end without a newline: the parent decides whether ";" or
// "else" follows. No indentation: at depth 20 it would be most of the
// source, and the point is the nesting, not the white space.
void write_node(Sink& out, Snippets& pieces, int depth) {
  if (depth == 0) {
    out.put(pieces.leaf());
  } else if (depth % 2 == 0) {
    write_if(out, pieces, depth);
  } else {
    write_while(out, pieces, depth);
  }
}

}  // namespace

void write_tree(Sink& out, Level level, int depth) {
  Snippets pieces(level);
  write_head(out, level);
  write_node(out, pieces, depth);
  write_tail(out);
}
