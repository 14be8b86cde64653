/*
 * Turns a described program into one JSON object, walking its lists in a fixed order and passing a
 * single json_pieces writer by reference from function to function. The functions return nothing,
 * so whether the output was taken is known only at the end, from finish(). Records refer to one
 * another by index and the JSON keeps those numbers, so each array must follow its list's order
 * with no element left out. The names of declarations, uses and operators are cut from `source`,
 * which must therefore be the very text that was described.
 */
#include "describe/description_json.h"

#include "describe/json_pieces.h"

namespace {

// The members of each object are written in the order man/kelrun.1
// gives (MAP FORMAT), each key as constant text with its comma.

// [line, column, end_line, end_column, begin, end]: an array rather than
// an object, as there are several per line of the program text.
void span(json_pieces& w, const source_span& s) { w.span(s.line, s.column, s.end_line, s.end_column, s.begin, s.end); }

void optional_span(json_pieces& w, const std::optional<source_span>& s) { s ? span(w, *s) : w.raw("null"); }

// Elements separated by commas, in brackets.
template <typename List, typename Each>
void array(json_pieces& w, const List& list, Each each) {
  w.raw('[');
  bool first = true;
  for (const auto& element : list) {
    // The comma goes before every element but the first: an empty list gives [] and three elements
    // give [a,b,c]. So `each` must write exactly one value, `null` if it has nothing to say, or
    // two commas would meet.
    if (!first) w.raw(',');
    first = false;
    each(element);
  }
  w.raw(']');
}

const char* kind_name(declaration_kind kind) {
  switch (kind) {
    case declaration_kind::variable: return "variable";
    case declaration_kind::constant: return "constant";
    case declaration_kind::procedure: return "procedure";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler that checks
  // switches can point out a new kind that has no name here.
  return "";
}

// The kinds as the JSON names them: what describe/description.h names
// them.
const char* kind_name(diagnostic_kind kind) {
  switch (kind) {
    case diagnostic_kind::lexical_error: return "lexical_error";
    case diagnostic_kind::syntax_error: return "syntax_error";
    case diagnostic_kind::stack_exhausted: return "stack_exhausted";
    case diagnostic_kind::syntax_error_count: return "syntax_error_count";
    case diagnostic_kind::already_declared: return "already_declared";
    case diagnostic_kind::not_declared: return "not_declared";
    case diagnostic_kind::not_a_variable: return "not_a_variable";
    case diagnostic_kind::not_a_procedure: return "not_a_procedure";
    case diagnostic_kind::usage: return "usage";
    case diagnostic_kind::write_error: return "write_error";
    case diagnostic_kind::no_buffer_memory: return "no_buffer_memory";
    case diagnostic_kind::buffer_overflow: return "buffer_overflow";
    case diagnostic_kind::read_failed: return "read_failed";
  }
  return "";
}

// What each kind of declaration has beside the rest: a variable's offset
// (`offset` null: none), a constant's value, a procedure's block.
void kind_member(json_pieces& w, const declaration& decl, std::string_view block_key, bool has_offset) {
  // The kinds exclude one another, so one member at most is written. Each key brings its own
  // comma, so the caller must already have written a member of the object.
  if (decl.kind == declaration_kind::variable) {
    w.raw(",\"offset\":");
    has_offset ? w.number(decl.offset) : w.raw("null");
  }
  if (decl.kind == declaration_kind::constant) {
    w.raw(",\"value\":");
    w.string(decl.value);
  }
  if (decl.kind == declaration_kind::procedure) {
    // The key comes from the caller because a declaration's own object already uses "block" for
    // the block it is written in, and so calls the procedure's block "body".
    w.raw(block_key);
    w.optional(decl.body);
  }
}

// The declarations a block lists: their names and numbers, and what a
// reader wants beside them.
void listed_all(json_pieces& w, const program_description& d, const std::vector<list_index>& ids,
                std::string_view source) {
  // The index is both the way to the record and the number written, so a reader can look it up in
  // the "declarations" array; it must be a valid place there.
  array(w, ids, [&](list_index i) {
    const declaration& decl = d.declarations[i];
    w.raw("{\"name\":");
    w.string(decl.name.text(source));
    w.raw(",\"declaration\":");
    w.number(i);
    kind_member(w, decl, ",\"block\":", true);
    w.raw('}');
  });
}

void block_json(json_pieces& w, const program_description& d, const block& b, std::string_view source) {
  w.raw("{\"label\":");
  w.string(b.label);
  w.raw(",\"name\":");
  // The main block is known by having no parent: its name is null although it has a label, while
  // any other block repeats its label as its name.
  b.parent ? w.string(b.label) : w.raw("null");
  w.raw(",\"parent\":");
  w.optional(b.parent);
  w.raw(",\"procedure\":");
  w.optional(b.procedure);
  w.raw(",\"level\":");
  w.number(b.level);
  w.raw(",\"span\":");
  span(w, b.span);
  w.raw(",\"complete\":");
  w.raw(b.complete ? "true" : "false");
  w.raw(",\"label_line\":");
  b.label_line == 0 ? w.raw("null") : w.number(b.label_line);
  w.raw(",\"variables\":");
  listed_all(w, d, b.variables, source);
  w.raw(",\"constants\":");
  listed_all(w, d, b.constants, source);
  w.raw(",\"procedures\":");
  listed_all(w, d, b.procedures, source);
  w.raw('}');
}

void declaration_json(json_pieces& w, const declaration& decl, std::string_view source) {
  w.raw("{\"kind\":");
  w.string(kind_name(decl.kind));
  w.raw(",\"name\":");
  w.string(decl.name.text(source));
  w.raw(",\"at\":");
  span(w, decl.name);
  w.raw(",\"level\":");
  w.number(decl.level);
  w.raw(",\"block\":");
  w.optional(decl.block);
  w.raw(",\"refused\":");
  w.raw(decl.refused ? "true" : "false");
  // A refused variable was entered in no block and has no offset to give: it gets "offset":null,
  // while a refused constant still gets its value.
  kind_member(w, decl, ",\"body\":", !decl.refused);
  w.raw('}');
}

void lines_json(json_pieces& w, const program_description& d) {
  array(w, d.lines, [&](const code_line& line) {
    if (!line.has_token()) return w.raw("null");
    w.raw("{\"at\":");
    span(w, *d.token(line));
    // A line that is no use's code leaves the key out instead of writing null, and the
    // no_list_index marker never reaches the output.
    if (line.use()) {
      w.raw(",\"use\":");
      w.number(line.use_index);
    }
    w.raw('}');
  });
}

void diagnostics_json(json_pieces& w, const described_program& described) {
  array(w, described.description.diagnostics, [&](const diagnostic& diag) {
    w.raw("{\"text\":");
    // The record holds only offsets, so they must be taken in the diagnostics text of the same
    // compile; substr throws if the beginning lies past its end.
    w.string(diag.text_in(described.diagnostics));
    w.raw(",\"token\":");
    optional_span(w, diag.token);
    w.raw(",\"kind\":");
    w.string(kind_name(diag.kind));
    w.raw(",\"line\":");
    diag.line == 0 ? w.raw("null") : w.number(diag.line);
    w.raw('}');
  });
}

// A use's object up to its name: one constant per role.
std::string_view use_opening(use_role role) {
  switch (role) {
    case use_role::load: return "{\"role\":\"load\",\"name\":";
    case use_role::store: return "{\"role\":\"store\",\"name\":";
    case use_role::call: return "{\"role\":\"call\",\"name\":";
  }
  return "";
}

void uses_json(json_pieces& w, const program_description& d, std::string_view source) {
  array(w, d.uses, [&](const name_use& use) {
    w.raw(use_opening(use.role));
    w.string(use.name.text(source));
    w.raw(",\"at\":");
    // A use keeps bytes only, so its line and column are worked out here from the description's
    // line table.
    span(w, d.place(use.name));
    w.raw(",\"block\":");
    w.number(use.block);
    w.raw(",\"declaration\":");
    w.optional(use.declaration);
    w.raw(",\"diagnostic\":");
    w.optional(use.diagnostic);
    w.raw('}');
  });
}

void operators_json(json_pieces& w, const program_description& d, std::string_view source) {
  array(w, d.operators, [&](const operator_use& o) {
    w.raw("{\"operator\":");
    w.string(o.op.text(source));
    w.raw(",\"at\":");
    span(w, d.place(o.op));
    w.raw(",\"left\":");
    // For `not` the left bytes are empty and mean nothing, so has_left is tested before they are
    // placed.
    o.has_left ? span(w, d.place(o.left)) : w.raw("null");
    w.raw(",\"right\":");
    span(w, d.place(o.right));
    w.raw('}');
  });
}

}  // namespace

bool write_description_json(const described_program& described, std::string_view program, std::string_view source,
                            const json_sink& out) {
  const program_description& d = described.description;
  json_pieces w(out);
  w.raw("{\"format\":\"kel-description\",\"version\":");
  w.number(description_format_version);
  w.raw(",\"compiler\":");
  w.string(program);
  w.raw(",\"status\":");
  w.number(described.status);
  w.raw(",\"text\":");
  w.string(described.text);
  w.raw(",\"diagnostics\":");
  diagnostics_json(w, described);
  w.raw(",\"lines\":");
  lines_json(w, d);
  w.raw(",\"header\":");
  listed_all(w, d, d.header, source);
  w.raw(",\"blocks\":");
  array(w, d.blocks, [&](const block& b) { block_json(w, d, b, source); });
  w.raw(",\"declarations\":");
  array(w, d.declarations, [&](const declaration& decl) { declaration_json(w, decl, source); });
  w.raw(",\"uses\":");
  uses_json(w, d, source);
  w.raw(",\"operators\":");
  operators_json(w, d, source);
  w.raw("}\n");
  // The results of the writes above are not looked at, so this is where a refusal by `out` comes
  // back to the caller.
  return w.finish();
}

std::string description_json(const described_program& described, std::string_view program, std::string_view source) {
  std::string text;
  // This sink takes every piece, so the result is not needed. Appending copies the bytes, so a
  // piece need not outlive the call.
  write_description_json(described, program, source, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}
