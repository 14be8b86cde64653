// Rename: every place that names a declaration, by the compiler's
// resolution. The renamed source is compiled again with the same compiler:
// if any use would then resolve elsewhere (captured by an inner
// declaration or taken from an outer one, in kelc's hiding or kelc-proc's
// one table), or a declaration would clash with one already there, the
// rename is refused with what it would break. Checking by compiling, not
// by re-deriving the rules, keeps each compiler's rules in one place.
// The machine is asked too: the renamed program must load where the
// program loaded, so that a procedure's label cannot take the place of a
// label the compiler writes for itself.
#include "describe/describe.h"
#include "kelvm/program.h"
#include "lsp/features.h"
#include "lsp/keywords.h"
#include "lsp/names.h"
#include "lsp/params.h"

namespace {

// The new text a rename may write, all its edits together: a name that
// long is no name a reader could use, and the answer stays small.
constexpr std::size_t most_new_text = std::size_t{1} << 20;

request_error refused(const std::string& why) { return request_error(error_code::request_failed, why); }

// Why the machine refuses the renamed program, if it refuses it and took
// the program as it was.
std::optional<std::string> machine_refuses(const described_program& before, const described_program& after,
                                           std::string_view name) {
  load_result now = load_program(after.text);
  if (now.loaded) return {};
  if (!load_program(before.text).loaded) return {};
  return "Renaming to '" + std::string(name) + "' makes a program the machine refuses: " + now.error.message + ".";
}

name_at_place renamable_at(const document& d, const json& params) {
  auto found = name_at(d.described().description, offset_at(d, params));
  if (!found) throw refused("There is no name here to rename.");
  if (!found->declaration)
    throw refused("'" + std::string(found->name.text(d.text)) + "' is not declared: there is nothing to rename.");
  return *found;
}

std::string renamed_source(const document& d, const std::vector<occurrence>& places, std::string_view name) {
  std::string text;
  std::uint64_t at = 0;
  for (const occurrence& o : places) {
    text.append(d.text, at, o.name.begin - at);
    text.append(name);
    at = o.name.end;
  }
  text.append(d.text, at);
  return text;
}

std::string line_of(const source_span& span) { return "line " + std::to_string(span.line); }

// Why the renamed program `after` does not mean what `before` meant, if
// it does not; `target` is the renamed declaration.
std::optional<std::string> what_changes(const program_description& before, const program_description& after,
                                        list_index target, std::string_view old_name, std::string_view name) {
  std::string quoted = "'" + std::string(name) + "'";
  if (after.declarations.size() != before.declarations.size() || after.uses.size() != before.uses.size())
    return "Renaming to " + quoted + " would change how the program reads.";
  for (list_index i = 0; i < before.declarations.size(); ++i) {
    if (before.declarations[i].refused == after.declarations[i].refused) continue;
    if (i == target)
      return quoted + " is already declared where '" + std::string(old_name) + "' is declared (" +
             line_of(before.declarations[i].name) + "): the names would clash.";
    return quoted + " is declared on " + line_of(before.declarations[i].name) + ", where '" + std::string(old_name) +
           "' renamed would already be declared: the names would clash.";
  }
  for (list_index i = 0; i < before.uses.size(); ++i) {
    auto was = before.uses[i].declaration;
    auto will = after.uses[i].declaration;
    if (was == will) continue;
    std::string place = "on " + line_of(before.place(before.uses[i].name));
    std::string other = will ? "the " + std::string(name) + " declared on " + line_of(after.declarations[*will].name)
                             : "no declaration";
    if (was == target)
      return "The use of '" + std::string(old_name) + "' " + place + " would then refer to " + other + ".";
    return "The use of " + quoted + " " + place + " would then refer to the renamed declaration.";
  }
  if (after.diagnostics.size() != before.diagnostics.size())
    return "Renaming to " + quoted + " would change what the compiler reports.";
  return {};
}

// Why the rename of `target` at `places` to `name` is refused, if it is:
// the renamed source is compiled with its names, not its program's lines
// (which are not compared), and let go before the edits are written.
std::optional<std::string> why_refused(const document& d, const std::vector<occurrence>& places, list_index target,
                                       std::string_view old_name, std::string_view name) {
  described_program after = describe_part(d.chosen, renamed_source(d, places, name), description_part::names);
  if (auto why = what_changes(d.described().description, after.description, target, old_name, name)) return why;
  return machine_refuses(d.described(), after, name);
}

}  // namespace

json prepare_rename(session& s, const json& params) {
  const document& d = document_of(s, params);
  name_at_place found = renamable_at(d, params);
  return {{"range", range_json(d, found.name)}, {"placeholder", found.name.text(d.text)}};
}

json_text rename(session& s, const json& params) {
  const document& d = document_of(s, params);
  std::string name = string_member(params, "newName");
  name_at_place found = renamable_at(d, params);
  if (is_keyword(name)) throw refused("'" + name + "' is a keyword, not a name.");
  if (!is_identifier(name)) throw refused("'" + name + "' is not a name: a name is a letter, then letters and digits.");
  const program_description& before = d.described().description;
  std::vector<occurrence> places = occurrences(before, *found.declaration);
  if (name.size() > most_new_text / places.size())
    throw refused("Renaming to a name of " + std::to_string(name.size()) + " bytes at " +
                  std::to_string(places.size()) + " places would write more than the " +
                  std::to_string(most_new_text >> 20) + " MiB a rename may write.");
  if (auto why = why_refused(d, places, *found.declaration, found.name.text(d.text), name)) throw refused(*why);
  // What goes before each range: the same for every edit but the first.
  std::string each = ",{\"newText\":";
  put_string(each, name);
  each += ",\"range\":";
  json_text edits{"{\"changes\":{"};
  put_string(edits.text, d.uri);
  edits.text += ":[";
  edits.text.reserve(edits.text.size() + places.size() * (each.size() + most_range_bytes(d) + 1) +
                     room_around_an_answer);
  std::uint32_t near = 0;
  for (std::size_t i = 0; i < places.size(); ++i)
    put_range(edits.text, d, places[i].name, near, i ? std::string_view(each) : std::string_view(each).substr(1), "}");
  edits.text += "]}}";
  return edits;
}
