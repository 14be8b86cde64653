#include "explain/syntax_note.h"

#include <cstring>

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

std::string note_line(std::string_view name, const syntax_note& note) {
  return std::string(name) + ":" + std::to_string(note.at.line) + ":" + std::to_string(note.at.column) +
         ": note: " + note.text + "\n";
}
