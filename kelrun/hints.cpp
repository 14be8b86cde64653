/*
 * Gathers signs from a compile's diagnostics and turns them into hints about the likely cause. The
 * signs are collected one message at a time, and then serve two separate questions: one hint about
 * the source as a whole, and hints about single names. Names are remembered by byte offset and
 * looked up again in the program's description, so the source given later must be the very text
 * that was compiled. Whether a name merely has the wrong case is settled by compiling a changed
 * copy.
 */
#include "kelrun/hints.h"

#include <cctype>

#include "describe/describe.h"
#include "frontend/tokens.h"
#include "runner/kelrun_message.h"

// Called for each diagnostic in turn; a sign once set stays set, whatever messages follow.
void message_signs::note(const diagnostic& message) {
  if (message.kind == diagnostic_kind::stack_exhausted) stack_exhausted = true;
  bool about_a_name = message.kind == diagnostic_kind::not_declared ||
                      message.kind == diagnostic_kind::not_a_variable ||
                      message.kind == diagnostic_kind::not_a_procedure;
  // Only the first most_names positions are kept, which bounds the work name_hints does later.
  if (about_a_name && message.token && names.size() < most_names) names.push_back({message.kind, message.token->begin});
  // The signs below describe the token a syntax error stopped at, so other kinds of message must
  // not reach them.
  if (message.kind != diagnostic_kind::syntax_error) return;
  header_expected = header_expected || message.at_first_token;
  unexpected_end = unexpected_end || message.token_code == END_OF_INPUT;
  unexpected_header = unexpected_header || message.token_code == INOUT;
}

// Gives at most one hint, the first that fits, or an empty string; the order of the tests is
// therefore their priority.
std::string hint_for(const message_signs& signs, std::string_view source, bool basic) {
  // First the cause that makes every other message appear.
  if (source.find('\r') != std::string_view::npos) return message_text(kelrun_message::hint_carriage_returns);
  // An empty source lacks the header too, but it is no kelc-basic program.
  if (!basic && signs.header_expected && !signs.unexpected_end) return message_text(kelrun_message::hint_basic);
  if (basic && signs.unexpected_header) return message_text(kelrun_message::hint_not_basic);
  if (signs.stack_exhausted) return message_text(kelrun_message::hint_nesting);
  return "";
}

namespace {

template <typename Bytes>
std::string_view text_of(std::string_view source, const Bytes& span) {
  return span.text(source);
}

bool same_but_case(std::string_view a, std::string_view b) {
  // Equal spellings are refused too: a name that already matches has no case to correct.
  if (a.size() != b.size() || a == b) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Finds the use that starts exactly at byte `at`, or null. The pointer leads into `d` and is valid
// only as long as `d` is.
const name_use* use_at(const program_description& d, std::uint64_t at) {
  for (const name_use& u : d.uses)
    if (u.name.begin == at) return &u;
  return nullptr;
}

// "in procedure p" or "in the main block"; for the header "in the in/out header".
std::string where(const program_description& d, const declaration& decl, std::string_view source) {
  // A declaration without a block belongs to the header, and a block without a procedure is the
  // main block.
  if (!decl.block) return "in the in/out header";
  const block& b = d.blocks[*decl.block];
  if (!b.procedure) return "in the main block";
  return "in procedure " + std::string(text_of(source, d.declarations[*b.procedure].name));
}

const char* what(declaration_kind kind) {
  switch (kind) {
    case declaration_kind::variable: return "a variable";
    case declaration_kind::constant: return "a constant";
    case declaration_kind::procedure: return "a procedure";
  }
  return "";
}

// Whether the use at `at` resolves to `wanted` once its name is written as
// the declaration writes it: the compiler's own rules decide.
bool resolves_when_written_so(const declaration& wanted, std::uint64_t at, std::string_view source,
                              const compiler& chosen) {
  std::string changed(source);
  // The caller has checked that both spellings have the same length, so every offset in the copy
  // stays as it was: writing `total` over `Total` at byte 40 still ends at byte 45. That is why
  // `at` and the declaration's begin can be compared across the two compiles.
  changed.replace(at, wanted.name.size(), text_of(source, wanted.name));
  described_program again = describe(chosen, changed, diagnostics_kept::none);
  const name_use* use = use_at(again.description, at);
  if (use == nullptr || !use->declaration) return false;
  // Finding some declaration is not enough, since the new spelling may resolve to another one of
  // the same name; the position tells them apart.
  return again.description.declarations[*use->declaration].name.begin == wanted.name.begin;
}

constexpr int most_case_tries = 3;

// Looks first for a declaration that differs only in case, then for one spelled alike inside a
// procedure, and returns an empty string when neither explains the message.
std::string undeclared_hint(const program_description& d, const name_use& use, std::string_view source,
                            const compiler& chosen) {
  std::string_view name = text_of(source, use.name);
  // Each try compiles the source again: a few, however many spellings of
  // the name a source declares.
  int tries = 0;
  for (const declaration& decl : d.declarations) {
    if (decl.refused || !same_but_case(text_of(source, decl.name), name)) continue;
    // Only candidates that differ in case count as tries, so the fourth one ends the search before
    // it costs a compile.
    if (++tries > most_case_tries) break;
    if (!resolves_when_written_so(decl, use.name.begin, source, chosen)) continue;
    return message_text(kelrun_message::hint_case, name, text_of(source, decl.name), decl.name.line);
  }
  for (const declaration& decl : d.declarations) {
    if (decl.refused || text_of(source, decl.name) != name || !decl.block) continue;
    const block& b = d.blocks[*decl.block];
    // Only a procedure's own names can be hidden from the place of use in the way this hint
    // describes, so header and main block declarations are passed over.
    if (!b.procedure) continue;
    return message_text(kelrun_message::hint_not_visible, name, decl.name.line, where(d, decl, source));
  }
  return "";
}

std::string misused_hint(diagnostic_kind kind, const program_description& d, const name_use& use,
                         std::string_view source) {
  if (!use.declaration) return "";
  const declaration& decl = d.declarations[*use.declaration];
  std::string name(text_of(source, use.name));
  // The message's kind decides first: calling a variable gives "only a procedure is called". Where
  // a variable was needed, the declaration decides, so a procedure `p` gives "it is called, p()"
  // and a constant gives "a constant keeps its value".
  std::string for_what = kind != diagnostic_kind::not_a_variable    ? "only a procedure is called"
                         : decl.kind == declaration_kind::procedure ? "it is called, " + name + "()"
                                                                    : "a constant keeps its value";
  return message_text(kelrun_message::hint_what_it_is, name, what(decl.kind), decl.name.line, where(d, decl, source),
                      for_what);
}

}  // namespace

// Hints come in the order of the messages, at most one for each noted name; a name without a
// recorded use or a fitting explanation adds none.
std::vector<std::string> name_hints(const message_signs& signs, const program_description& compiled,
                                    std::string_view source, const compiler& chosen) {
  std::vector<std::string> hints;
  for (const message_signs::name_message& m : signs.names) {
    const name_use* use = use_at(compiled, m.at);
    if (use == nullptr) continue;
    std::string hint = m.kind == diagnostic_kind::not_declared ? undeclared_hint(compiled, *use, source, chosen)
                                                               : misused_hint(m.kind, compiled, *use, source);
    if (!hint.empty()) hints.push_back(std::move(hint));
  }
  return hints;
}
