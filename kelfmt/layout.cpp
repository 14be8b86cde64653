/*
 * Walks the parse tree and gives each token a placement: at the start of a line with some indent,
 * or on the current line with or without a blank. There is roughly one method per construct, and
 * the caller passes down the placement of a statement's first token, so a statement does not
 * choose its own line. Results go into one vector indexed by token number, which layout hands back
 * when the walk is done.
 */
#include "kelfmt/layout.h"

#include "frontend/tokens.h"

namespace {

class layout_walk {
 public:
  // Sized up front because place writes by index; a token that no method placed would keep the
  // default, on the line with a blank before it. The tree is held by reference and must outlive
  // the walk.
  explicit layout_walk(const syntax_tree& tree) : tree_(tree), places_(tree.tokens.size()) {}

  std::vector<placement> run() {
    block_parts(tree_.root, 0);
    return std::move(places_);
  }

 private:
  // The parts of a program or a procedure: each declaration list and the
  // statement on lines of their own; the header's, and a procedure's own,
  // words stay on their first line.
  void block_parts(const syntax_node& node, int indent) {
    // Cleared after the first part of whatever kind, so a token that comes after a declaration
    // list or a statement stays on the line.
    bool first = true;
    for (const syntax_node& part : node.parts) {
      if (is_token(part)) {
        tokens_inline(part, first ? start_line(indent) : inline_after(part));
        first = false;
        continue;
      }
      first = false;
      if (part.symbol == "statement") {
        statement(part, start_line(indent));
      } else if (part.symbol == "proc_decls") {
        procedures(part, indent);
      } else if (part.symbol == "proc") {
        procedure(part, indent);
      } else if (part.symbol == "const_decls" || part.symbol == "var_decls") {
        tokens_inline(part, start_line(indent));
      } else {
        tokens_inline(part, {});
      }
    }
  }

  void procedures(const syntax_node& node, int indent) {
    for (const syntax_node& part : node.parts) {
      // The list nests in itself, and the nested list gets the same indent, so sibling procedures
      // line up however many there are.
      if (part.symbol == "proc") procedure(part, indent);
      if (part.symbol == "proc_decls") procedures(part, indent);
    }
  }

  // proc NAME ; declarations procedures statement ;
  void procedure(const syntax_node& node, int indent) {
    for (const syntax_node& part : node.parts) {
      if (is_token(part)) {
        // Only the PROC token begins a line. The semicolon after the body goes through
        // inline_after, so it stays right behind the body's last token.
        tokens_inline(part, code(part) == PROC ? start_line(indent) : inline_after(part));
      } else if (part.symbol == "statement") {
        // With PROC at indent 1, its declarations, inner procedures and body are at 2, and the
        // body of an inner procedure at 3.
        statement(part, start_line(indent + 1));
      } else if (part.symbol == "proc_decls") {
        procedures(part, indent + 1);
      } else if (part.symbol == "const_decls" || part.symbol == "var_decls") {
        tokens_inline(part, start_line(indent + 1));
      }
    }
  }

  // `first` is where the statement's first token goes; its indent is the
  // statement's.
  void statement(const syntax_node& node, placement first) {
    int indent = first.indent;
    const syntax_node& head = node.parts.front();
    // A head that is not a token has code 0 and takes the default case.
    switch (code(head)) {
      case WHILE:
      case IF: conditional(node, first, indent); return;
      case BEGN: compound(node, first, indent); return;
      default: simple(node, first); return;
    }
  }

  // while E do S, if E then S, if E then S else S.
  void conditional(const syntax_node& node, placement first, int indent) {
    bool first_token = true;
    for (const syntax_node& part : node.parts) {
      if (is_token(part)) {
        int c = code(part);
        if (first_token) {
          place(part, first);
        } else if (c == ELSE) {
          // The else lines up with the statement's indent, not with the column of its if; after an
          // else if, that is the indent of the whole chain.
          place(part, start_line(indent));
        } else {
          place(part, inline_after(part));
        }
        first_token = false;
      } else if (part.symbol == "statement") {
        bool after_else = previous_token_code(node, part) == ELSE;
        branch(part, indent, after_else);
      } else {
        expression(part);
      }
    }
  }

  // The statement under then, else or do.
  void branch(const syntax_node& node, int indent, bool after_else) {
    int head = code(node.parts.front());
    // Breaks is false, so the if follows the else on its line, but the indent is still passed on.
    // For an outer if at indent 1, the nested if puts its own branches at 2 and its own else at 1,
    // so a long chain does not drift right.
    if (after_else && head == IF) return statement(node, {false, indent, true, indent});
    // The begin stands at the indent of the if or while, so compound puts its statements one step
    // in, the same depth as a single statement would have.
    if (head == BEGN) return statement(node, start_line(indent));
    statement(node, start_line(indent + 1));
  }

  // begin statements end
  void compound(const syntax_node& node, placement first, int indent) {
    for (const syntax_node& part : node.parts) {
      if (!is_token(part)) {
        statements(part, indent + 1);
      } else if (code(part) == BEGN) {
        place(part, first);
      } else {
        placement closing = start_line(indent);
        closing.comment_indent = indent + 1;
        place(part, closing);
      }
    }
  }

  // statement ; statements, right-recursive: one statement a line.
  void statements(const syntax_node& node, int indent) {
    for (const syntax_node& part : node.parts) {
      if (is_token(part)) {
        place(part, inline_after(part));
      } else if (part.symbol == "statement") {
        statement(part, start_line(indent));
      } else {
        // The rest of the list is at the same indent; adding a step here would shift each
        // following statement further right.
        statements(part, indent);
      }
    }
  }

  // NAME := E, NAME ( ): on one line.
  void simple(const syntax_node& node, placement first) {
    bool first_token = true;
    for (const syntax_node& part : node.parts) {
      if (is_token(part)) {
        placement p = first_token ? first : inline_after(part);
        // Overrides the blank that inline_after would give. A parenthesis inside an expression
        // does not pass here and keeps its blank, as in a * (b).
        if (code(part) == OPEN) p.spaced = false;  // a call: NAME()
        place(part, p);
        first_token = false;
      } else {
        expression(part);
      }
    }
  }

  void expression(const syntax_node& node) { tokens_inline(node, inline_after(node)); }

  // Every token of `node` on the current line; its first as `first` says.
  void tokens_inline(const syntax_node& node, placement first) {
    bool first_token = true;
    each_token(node, [&](const syntax_node& token) {
      place(token, first_token ? first : inline_after(token));
      first_token = false;
    });
  }

  // Visits depth first and left to right, which is source order; tokens_inline relies on this to
  // know which token is first.
  template <class visit>
  void each_token(const syntax_node& node, const visit& f) {
    if (is_token(node)) return f(node);
    for (const syntax_node& part : node.parts) each_token(part, f);
  }

  // On the line, spaced unless punctuation or just after "(".
  placement inline_after(const syntax_node& node) {
    placement p{false, 0, true};
    // A node may derive no token at all; the default returned for it is then never used, as there
    // is nothing to place.
    int first = first_token_of(node);
    if (first < 0) return p;
    int c = tree_.tokens[static_cast<std::size_t>(first)].code;
    if (c == SEMICOLON || c == COMMA || c == DOT || c == CLOSE) p.spaced = false;
    // Looks back in the token list, not among sibling nodes, because the parenthesis may belong to
    // another subtree. For ( a , b ) the result is (a, b): a follows OPEN, the comma and the
    // closing one are punctuation, and only b keeps its blank.
    if (first > 0 && tree_.tokens[static_cast<std::size_t>(first) - 1].code == OPEN) p.spaced = false;
    return p;
  }

  static placement start_line(int indent) { return {true, indent, true, indent}; }

  int first_token_of(const syntax_node& node) {
    if (is_token(node)) return node.token;
    for (const syntax_node& part : node.parts) {
      int t = first_token_of(part);
      if (t >= 0) return t;
    }
    return -1;
  }

  // The code of the token just before `part` among node's parts.
  int previous_token_code(const syntax_node& node, const syntax_node& part) {
    int previous = 0;
    for (const syntax_node& p : node.parts) {
      // Compares addresses, so part must be a reference to an element of node.parts, not a copy.
      if (&p == &part) return previous;
      if (is_token(p)) previous = code(p);
    }
    return previous;
  }

  void place(const syntax_node& token, placement p) {
    // tokens_inline calls back with tokens only, so this recursion ends after one turn.
    if (!is_token(token)) return tokens_inline(token, p);
    places_[static_cast<std::size_t>(token.token)] = p;
  }

  static bool is_token(const syntax_node& node) { return node.token >= 0; }
  int code(const syntax_node& node) const {
    return is_token(node) ? tree_.tokens[static_cast<std::size_t>(node.token)].code : 0;
  }

  const syntax_tree& tree_;
  std::vector<placement> places_;
};

}  // namespace

std::vector<placement> layout(const syntax_tree& tree) { return layout_walk(tree).run(); }
