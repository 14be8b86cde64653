/*
 * Turns a finished description into one line of JSON. The lists are walked in order and each entry
 * is built by a helper or in place. The spelling of names and operators is cut out of the source
 * by their spans, so the source passed in must be the one that was described. Links stay plain
 * indexes into the arrays written here, counted from 0. An empty optional is written as null,
 * except a line's use, whose key is left out.
 */
#include "describe/description_json.h"

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// [line, column, end_line, end_column, begin, end]: an array rather than
// an object, as there are several per line of the program text.
json span_json(const source_span& s) {
  // Lines and columns count from 1, offsets from 0, and the ends are exclusive: a one-byte name at
  // the very start of the source gives [1, 1, 1, 2, 0, 1].
  return json::array({s.line, s.column, s.end_line, s.end_column, s.begin, s.end});
}

// Tests for presence, not for the value: index 0 is a valid link and is written as 0.
template <typename T>
json optional_json(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json optional_span(const std::optional<source_span>& s) { return s ? span_json(*s) : json(nullptr); }

const char* kind_name(declaration_kind kind) {
  switch (kind) {
    case declaration_kind::variable: return "variable";
    case declaration_kind::constant: return "constant";
    case declaration_kind::procedure: return "procedure";
  }
  // Reached only by a value outside the three enumerators.
  return "";
}

const char* role_name(use_role role) {
  switch (role) {
    case use_role::load: return "load";
    case use_role::store: return "store";
    case use_role::call: return "call";
  }
  return "";
}

// A declaration as a block lists it: its name and number, and what a
// reader wants beside them.
json listed(const program_description& d, list_index i, std::string_view source) {
  // The index is not checked here, so it must be a place in the declarations list.
  const declaration& decl = d.declarations[i];
  json entry = {{"name", decl.name.text(source)}, {"declaration", i}};
  if (decl.kind == declaration_kind::variable) entry["offset"] = decl.offset;
  if (decl.kind == declaration_kind::constant) entry["value"] = decl.value;
  // The procedure's own block, which declaration_json writes as "body"; "block" there is the block
  // around the declaration.
  if (decl.kind == declaration_kind::procedure) entry["block"] = optional_json(decl.body);
  return entry;
}

json listed_all(const program_description& d, const std::vector<list_index>& ids, std::string_view source) {
  // Starts as an array because a default json value is null: an empty list must come out as [].
  json list = json::array();
  for (list_index i : ids) list.push_back(listed(d, i, source));
  return list;
}

// The main block is the one without a parent, so its name is null though it has a label. Text
// lines count from 1, which leaves 0 free to mean that no label was written; it becomes null.
json block_json(const program_description& d, const block& b, std::string_view source) {
  return {{"label", b.label},
          {"name", b.parent ? json(b.label) : json(nullptr)},
          {"parent", optional_json(b.parent)},
          {"procedure", optional_json(b.procedure)},
          {"level", b.level},
          {"span", span_json(b.span)},
          {"complete", b.complete},
          {"label_line", b.label_line == 0 ? json(nullptr) : json(b.label_line)},
          {"variables", listed_all(d, b.variables, source)},
          {"constants", listed_all(d, b.constants, source)},
          {"procedures", listed_all(d, b.procedures, source)}};
}

json declaration_json(const declaration& decl, std::string_view source) {
  json entry = {{"kind", kind_name(decl.kind)}, {"name", decl.name.text(source)},     {"at", span_json(decl.name)},
                {"level", decl.level},          {"block", optional_json(decl.block)}, {"refused", decl.refused}};
  // A refused variable was entered nowhere and so has no number in its block: the key stays, with
  // null.
  if (decl.kind == declaration_kind::variable) entry["offset"] = decl.refused ? json(nullptr) : json(decl.offset);
  if (decl.kind == declaration_kind::constant) entry["value"] = decl.value;
  if (decl.kind == declaration_kind::procedure) entry["body"] = optional_json(decl.body);
  return entry;
}

json lines_json(const program_description& d) {
  json lines = json::array();
  for (const code_line& line : d.lines) {
    if (!line.token) {
      lines.push_back(nullptr);
      continue;
    }
    json entry = {{"at", span_json(*line.token)}};
    // An index into the "uses" array.
    if (line.use) entry["use"] = *line.use;
    lines.push_back(std::move(entry));
  }
  return lines;
}

json description_object(const described_program& described, std::string_view program, std::string_view source) {
  const program_description& d = described.description;
  json diagnostics = json::array();
  for (const diagnostic& diag : d.diagnostics)
    diagnostics.push_back({{"text", diag.text}, {"token", optional_span(diag.token)}});
  json blocks = json::array();
  for (const block& b : d.blocks) blocks.push_back(block_json(d, b, source));
  json declarations = json::array();
  // Refused declarations are written too; leaving one out would shift the later entries and break
  // the indexes that point at them.
  for (const declaration& decl : d.declarations) declarations.push_back(declaration_json(decl, source));
  json uses = json::array();
  for (const name_use& use : d.uses)
    uses.push_back({{"role", role_name(use.role)},
                    {"name", use.name.text(source)},
                    {"at", span_json(use.name)},
                    {"block", use.block},
                    {"declaration", optional_json(use.declaration)},
                    {"diagnostic", optional_json(use.diagnostic)}});
  json operators = json::array();
  for (const operator_use& o : d.operators)
    operators.push_back({{"operator", o.op.text(source)},
                         {"at", span_json(o.op)},
                         {"left", optional_span(o.left)},
                         {"right", span_json(o.right)}});
  return {{"format", "kel-description"}, {"version", description_format_version},
          {"compiler", program},         {"status", described.status},
          {"text", described.text},      {"diagnostics", std::move(diagnostics)},
          {"lines", lines_json(d)},      {"header", listed_all(d, d.header, source)},
          {"blocks", std::move(blocks)}, {"declarations", std::move(declarations)},
          {"uses", std::move(uses)},     {"operators", std::move(operators)}};
}

}  // namespace

// A byte that is not UTF-8 (only a report of an unexpected character can
// hold one) is written as U+FFFD.
std::string description_json(const described_program& described, std::string_view program, std::string_view source) {
  // An indent of -1 puts everything on one line, and newlines inside strings are escaped, so the
  // one added here is the only raw one. The default error handler would throw on a byte that is
  // not UTF-8.
  return description_object(described, program, source).dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
