/*
 * Turns the description of a compile into text, one fact a line, for tests to compare as a whole.
 * A writer borrows the description, the source and the diagnostic texts, and its section methods
 * append in turn to one shared string. Names and operators are cut out of the source by their
 * spans, so the source passed in must be the very text that was compiled.
 */
#include "tests/describe/layout.h"

namespace {

std::string at(const source_span& s) { return std::to_string(s.line) + ":" + std::to_string(s.column); }
std::string range(const source_span& s) {
  return at(s) + "-" + std::to_string(s.end_line) + ":" + std::to_string(s.end_column);
}

struct writer {
  const program_description& d;
  std::string_view source;
  std::string_view messages;  // the compile's diagnostics
  std::string out;

  std::string named(list_index id) const {
    const declaration& decl = d.declarations[id];
    return std::string(decl.name.text(source)) + "@" + at(decl.name);
  }

  // The caller passes the same flag through all three kinds, so the colon comes once, before the
  // first entry, and a block that declares nothing gets none: a variable and a constant give ":
  // var y@3:5#1; const n@2:7=10".
  void list(const char* kind, const std::vector<list_index>& ids, bool& first) {
    for (list_index id : ids) {
      out += first ? ": " : "; ";
      first = false;
      const declaration& decl = d.declarations[id];
      out += std::string(kind) + " " + named(id);
      if (decl.kind == declaration_kind::variable) out += "#" + std::to_string(decl.offset);
      if (decl.kind == declaration_kind::constant) out += "=" + decl.value;
      if (decl.body) out += ">" + std::to_string(*decl.body);
    }
  }

  void header() {
    out += "header:";
    for (list_index id : d.header) out += " " + named(id) + "#" + std::to_string(d.declarations[id].offset);
    out += "\n";
  }

  void blocks() {
    for (list_index i = 0; i < d.blocks.size(); ++i) {
      const block& b = d.blocks[i];
      out += "block " + std::to_string(i) + " " + b.label;
      if (b.parent) out += " in " + std::to_string(*b.parent);
      if (b.procedure) out += " named " + named(*b.procedure);
      out += " level " + std::to_string(b.level) + ", " + range(b.span);
      if (!b.complete) out += " incomplete";
      if (b.label_line != 0) out += ", label line " + std::to_string(b.label_line);
      bool first = true;
      list("var", b.variables, first);
      list("const", b.constants, first);
      list("proc", b.procedures, first);
      out += "\n";
    }
  }

  void uses() {
    // Indexed by the role's numeric value, so the order here must follow the enum's.
    static const char* const roles[] = {"load", "store", "call"};
    for (const name_use& u : d.uses) {
      out += std::string(roles[static_cast<int>(u.role)]) + " " + std::string(u.name.text(source)) + "@" +
             at(d.place(u.name));
      out += " in " + std::to_string(u.block);
      out += " -> " + (u.declaration ? named(*u.declaration) : std::string("none"));
      if (u.diagnostic) out += " ! " + std::to_string(*u.diagnostic);
      out += "\n";
    }
  }

  void operators() {
    for (const operator_use& o : d.operators) {
      out += std::string(o.op.text(source)) + " " + at(d.place(o.op));
      // An operator with one operand, such as not, has only a right side to print.
      if (o.has_left) out += " left " + range(d.place(o.left));
      out += " right " + range(d.place(o.right)) + "\n";
    }
  }

  void refused() {
    static const char* const kinds[] = {"variable", "constant", "procedure"};
    for (list_index i = 0; i < d.declarations.size(); ++i)
      if (d.declarations[i].refused)
        out += std::string("refused ") + kinds[static_cast<int>(d.declarations[i].kind)] + " " + named(i) + "\n";
  }

  void diagnostics() {
    for (list_index i = 0; i < d.diagnostics.size(); ++i) {
      const diagnostic& diag = d.diagnostics[i];
      std::string text(diag.text_in(messages));
      while (!text.empty() && text.back() == '\n') text.pop_back();
      // Newlines inside a text become a backslash and an n, which keeps the diagnostic on one
      // line. The replacement holds no newline itself, so the loop ends.
      for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) text.replace(nl, 1, "\\n");
      out += "diagnostic " + std::to_string(i) + (diag.token ? " @" + at(*diag.token) : std::string()) + ": " + text +
             "\n";
    }
  }
};

}  // namespace

std::string layout(const described_program& described, std::string_view source) {
  writer w{described.description, source, described.diagnostics, {}};
  w.header();
  w.blocks();
  w.uses();
  w.operators();
  w.refused();
  // Diagnostics stay last: a test cuts the expected text from the first diagnostic line to the
  // end.
  w.diagnostics();
  return w.out;
}
