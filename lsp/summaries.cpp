/*
 * Builds the wording from the description and the source text together. Names are cut out of
 * `source` by each declaration's token, so it must be the text that `program` was made from.
 */
#include "lsp/summaries.h"

namespace {

std::string name_of(const program_description& program, list_index declaration, std::string_view source) {
  return std::string(program.declarations[declaration].name.text(source));
}

}  // namespace

std::string what_it_is(const program_description& program, list_index declaration, std::string_view source) {
  // The parameter hides the type of the same name, hence `struct`.
  const struct declaration& d = program.declarations[declaration];
  std::string name = name_of(program, declaration, source);
  switch (d.kind) {
    case declaration_kind::variable:
      return "variable " + name + ": level " + std::to_string(d.level) + ", offset " + std::to_string(d.offset);
    case declaration_kind::constant: return "constant " + name + " = " + d.value;
    case declaration_kind::procedure: return "procedure " + name + ": level " + std::to_string(d.level);
  }
  return name;
}

std::string where_it_lives(const program_description& program, list_index declaration, std::string_view source) {
  const struct declaration& d = program.declarations[declaration];
  std::string line = ", line " + std::to_string(d.name.line);
  // A refused declaration belongs to no scope, so this comes before the block tests. After it, no
  // block means the header, and a block without a procedure is the main one.
  if (d.refused) return "already declared: entered nowhere" + line;
  if (!d.block) return "declared in the in/out header" + line;
  const block& in = program.blocks[*d.block];
  if (!in.procedure) return "declared in the main block" + line;
  return "declared in procedure " + name_of(program, *in.procedure, source) + line;
}

std::string variables_of(const program_description& program, list_index procedure, std::string_view source) {
  const struct declaration& d = program.declarations[procedure];
  // Also covers a procedure with no body, whose *d.body must not be read.
  if (!d.body || program.blocks[*d.body].variables.empty()) return "variables: none";
  std::string text = "variables:";
  const char* separator = " ";
  for (list_index variable : program.blocks[*d.body].variables) {
    text += separator + name_of(program, variable, source) + " (offset " +
            std::to_string(program.declarations[variable].offset) + ")";
    separator = ", ";
  }
  return text;
}
