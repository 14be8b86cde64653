#include "explain/syntax_note.h"

#include <cstring>

#include "describe/describe.h"
#include "driver/compilers.h"
#include "frontend/grammar.h"
#include "frontend/item_words.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

namespace {

// A token as a source writes it: the text of its scanner rule, for a
// token whose rule is a literal or a keyword.
std::string written(int terminal) {
  if (terminal == end_terminal) return "the end of the file";
  int code = terminal - first_token_terminal + FIRST_TOKEN;
  if (code == ID) return "a name";
  if (code == NUM) return "a number";
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::token && rule.token == code && rule.kind != pattern_kind::regex)
      return std::string("'") + rule.pattern + "'";
  return token_name(code);
}

// The production of the item as the grammar writes it.
std::string production_of(const automaton& a, const lr_item& item) {
  return a.grammar->productions[static_cast<std::size_t>(item.rule - 1)];
}

// Whether the state has the kernel item `production` with `dot` symbols
// read (action points matched without their numbers).
bool reads(const automaton& a, int state, std::string_view production, int dot) {
  for (const lr_item& item : a.lr.items[static_cast<std::size_t>(state)])
    if (automaton::kernel(item) && item.dot == dot &&
        unnumbered_production(production_of(a, item)) == unnumbered_production(production))
      return true;
  return false;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

bool bytes_at(std::string_view source, std::uint64_t at, std::string_view bytes) {
  return at <= source.size() && source.substr(at).starts_with(bytes);
}

// The scanner delivers a '/' as DIV only where no comment matches, and it
// takes the longest match: so a DIV before '/' or '*' is a comment that
// does not end. The parse meets it as the unexpected token, or as the
// token shifted just before it.
std::optional<syntax_note> unended_comment(const parse_stop& stop, std::string_view source) {
  std::optional<source_span> slash;
  if (stop.unexpected_code == DIV) slash = stop.unexpected;
  if (stop.shifted && stop.shifted_code == DIV && stop.shifted->end == stop.unexpected.begin) {
    if (!slash || !(bytes_at(source, slash->begin, "//") || bytes_at(source, slash->begin, "/*"))) slash = stop.shifted;
  }
  if (!slash) return {};
  if (bytes_at(source, slash->begin, "//"))
    return syntax_note{*slash,
                       "a '//' comment ends with a line feed, and this last line has none: the scanner reads '/' "
                       "and '/' here, as operators; end the file with a line feed"};
  if (bytes_at(source, slash->begin, "/*"))
    return syntax_note{*slash,
                       "this '/*' comment is never closed with '*/': the scanner reads '/' and '*' here, as "
                       "operators"};
  return {};
}

std::optional<syntax_note> usual_mistake(const automaton& a, const parse_stop& stop, std::string_view source) {
  if (std::optional<syntax_note> comment = unended_comment(stop, source)) return comment;
  int s = stop.state;
  if (reads(a, s, "statements: statement SEMICOLON statements", 2) && stop.shifted) {
    if (stop.unexpected_code == END)
      return syntax_note{*stop.shifted, "a ';' goes between two statements, not after the last one before 'end'"};
    if (stop.unexpected_code == ELSE)
      return syntax_note{*stop.shifted,
                         "an 'else' follows its if statement's then part directly, with no ';' between them"};
  }
  if (reads(a, s, "statement: ID ASSIGN expression", 1) && stop.unexpected_code == EQ)
    return syntax_note{stop.unexpected, "'=' compares two values; an assignment is written ':='"};
  if (reads(a, s, "const_ids: ID EQ NUM", 1) && stop.unexpected_code == ASSIGN)
    return syntax_note{stop.unexpected, "a constant is given its value with '=', not ':='"};
  return {};
}

// Whether the token (its code) begins a statement: the state after a
// list's ';' shifts it.
bool begins_statement(const automaton& a, int code) {
  if (code < FIRST_TOKEN) return false;
  const parse_table_data& t = a.lr.tables;
  int terminal = code - FIRST_TOKEN + first_token_terminal;
  if (terminal >= t.terminal_count) return false;
  for (int s = 0; s < a.state_count(); ++s)
    if (reads(a, s, "statements: statement SEMICOLON statements", 2) &&
        t.shift[static_cast<std::size_t>(s * t.terminal_count + terminal)] >= 0)
      return true;
  return false;
}

// A keyword or ';' as a source writes it, by its scanner rule.
std::string spelling(int code) {
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::token && rule.token == code && rule.kind != pattern_kind::regex)
      return rule.pattern;
  return "";
}

// A token left out before a statement: where the parse stops in the state
// that reads `production` with `dot` symbols read, on a token that begins
// a statement, `missing` put before it may be what is missing.
struct left_out {
  const char* production;
  int dot;
  int missing;
  const char* note;
};

// The list of a compound statement is closed by the default reductions
// before its next statement is met, so the parse stops after the list, in
// the compound statement; an if's or a while's condition is still read,
// and the state reads on with an operator, 'then' or 'do'.
constexpr left_out left_outs[] = {
    {"statement: BEGN statements END", 2, SEMICOLON,
     "a ';' goes between two statements: one is missing before this one"},
    {"statement: IF expression THEN statement", 2, THEN,
     "'then' goes between an if statement's condition and its statement: it is missing before this one"},
    {"statement: WHILE expression DO statement", 2, DO,
     "'do' goes between a while statement's condition and its statement: it is missing before this one"},
};

// If the missing token put just before the unexpected one lets the same
// compiler's parse take it and go on, that token is what is missing. The
// parse goes on past the token when it reads the source to its end
// (status 0: the messages about names do not stop it) or takes at least
// the token after it before it stops (`x := 1 x end` is not mended by a
// ';'); an exhausted stack records no stop, and proves nothing.
std::optional<syntax_note> token_left_out(const compiler& chosen, const automaton& a, const parse_stop& stop,
                                          std::string_view source) {
  if (!begins_statement(a, stop.unexpected_code) || stop.unexpected.begin > source.size()) return {};
  for (const left_out& out : left_outs) {
    if (!reads(a, stop.state, out.production, out.dot)) continue;
    std::string put = spelling(out.missing) + " ";
    std::uint64_t at = stop.unexpected.begin;
    std::string mended;
    mended.reserve(source.size() + put.size());
    mended.append(source.substr(0, at)).append(put).append(source.substr(at));
    described_program again = describe_part(chosen, mended, description_part::diagnostics, text_kept::none);
    const std::optional<parse_stop>& later = again.description.syntax_error;
    bool past = again.status == 0 || (later && later->shifted && later->shifted->begin > at + put.size());
    if (!past) return {};
    return syntax_note{stop.unexpected, out.note};
  }
  return {};
}

}  // namespace

const automaton& automaton_of(const compiler& chosen) {
  static const automaton full = describe_automaton(full_grammar());
  static const automaton basic = describe_automaton(basic_grammar());
  return &chosen == &kelc_basic_compiler ? basic : full;
}

std::string state_words(const automaton& a, int state) {
  const char* words = nullptr;
  int most = -1;
  for (const lr_item& item : a.lr.items[static_cast<std::size_t>(state)]) {
    if (!automaton::kernel(item) || item.dot <= most) continue;
    if (const char* found = item_words(production_of(a, item), item.dot)) {
      words = found;
      most = item.dot;
    }
  }
  return words != nullptr ? words : "here";
}

std::vector<std::string> shifted_tokens(const automaton& a, int state) {
  const parse_table_data& t = a.lr.tables;
  std::vector<std::string> tokens;
  for (int terminal = 0; terminal < t.terminal_count; ++terminal)
    if (terminal != error_terminal && t.shift[static_cast<std::size_t>(state * t.terminal_count + terminal)] >= 0)
      tokens.push_back(written(terminal));
  return tokens;
}

std::vector<syntax_note> syntax_notes(const automaton& a, const parse_stop& stop, std::string_view source) {
  std::vector<syntax_note> notes;
  notes.push_back({stop.unexpected, state_words(a, stop.state) +
                                        ": one of these may come next: " + joined(shifted_tokens(a, stop.state))});
  if (std::optional<syntax_note> mistake = usual_mistake(a, stop, source)) notes.push_back(*mistake);
  return notes;
}

std::vector<syntax_note> syntax_notes(const compiler& chosen, const parse_stop& stop, std::string_view source) {
  const automaton& a = automaton_of(chosen);
  std::vector<syntax_note> notes = syntax_notes(a, stop, source);
  if (notes.size() > 1) return notes;
  if (std::optional<syntax_note> missing = token_left_out(chosen, a, stop, source)) notes.push_back(*missing);
  return notes;
}

std::string note_line(std::string_view name, const syntax_note& note) {
  return std::string(name) + ":" + std::to_string(note.at.line) + ":" + std::to_string(note.at.column) +
         ": note: " + note.text + "\n";
}
