// Completion: what fits at the cursor, as the compiler sees it there. The
// source is compiled again with a listener that stops looking at the first
// token at the cursor (or the name being typed there): the names are what
// the compiler's table says a lookup there would reach (kelc's hiding
// through the levels, the names of a procedure that has ended gone,
// kelc-proc's and kelc-basic's one table), innermost first; the keywords
// are those the parser could take there, found by running its tables from
// its stack at that token. Names are offered where it could take a name.
// A parse that ends before the cursor knows nothing of the place: then
// the names visible where it ended, and every keyword of the grammar.
#include <algorithm>
#include <string>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "frontend/tokens.h"
#include "lsp/features.h"
#include "lsp/keywords.h"
#include "lsp/params.h"
#include "lsp/scanner_match.h"
#include "lsp/summaries.h"

namespace {

// CompletionItemKind
constexpr int function_item = 3;
constexpr int variable_item = 6;
constexpr int keyword_item = 14;
constexpr int constant_item = 21;

struct visible_declaration {
  std::int32_t level;
  list_index declaration;
};

// Follows the compile to the cursor.
class cursor_listener : public compile_listener {
 public:
  cursor_listener(std::string_view source, std::uint64_t cursor) : source_(source), cursor_(cursor) {}

  // The token read is at the cursor if it begins there or after, or if
  // the cursor is in a name or keyword being typed, or just after it.
  void read(int code, source_range place) override {
    if (reached_ || done_) return;
    if (place.begin < cursor_ && !typed(code, place)) return;
    reached_ = true;
    stack_at_cursor = states_;
  }
  // The token at the cursor is shifted, or the parse ends there: the
  // reductions it made are done, so the table is as a lookup there sees it.
  void shifted(int state, int depth) override {
    if (reached_) take();
    enter(state, depth);
  }
  void reduced(int, int state, int depth) override { enter(state, depth); }
  void syntax_error(int, int) override {
    if (reached_) take();
  }
  void stack_exhausted() override {
    if (reached_) take();
  }
  // Where the parse ended, if it never reached the cursor.
  void finished(int) override { take(); }

  bool reached() const { return reached_; }

  std::vector<int> stack_at_cursor;
  std::vector<visible_declaration> visible;

 private:
  bool typed(int code, source_range place) const {
    if (cursor_ > place.end || place.end > source_.size()) return false;
    return code == ID || is_keyword(source_.substr(place.begin, place.end - place.begin));
  }
  void enter(int state, int depth) {
    states_.resize(static_cast<std::size_t>(depth));
    states_.push_back(state);
  }
  void take() {
    if (done_) return;
    done_ = true;
    std::vector<visible_name> names;
    names_visible_now({}, names);
    for (const visible_name& n : names)
      if (!n.hidden) visible.push_back({n.level, n.entry->declaration});
  }

  std::string_view source_;
  std::uint64_t cursor_;
  bool reached_ = false;
  bool done_ = false;
  std::vector<int> states_{0};  // the engine's, from the start state
};

// Whether the parser, with `stack`, would shift `terminal` after the
// reductions it makes on it.
bool takes(const parse_tables& t, std::vector<int> stack, int terminal) {
  // The reductions in a row are few: the stack's depth and the grammar's
  // chains of unit and empty rules bound them. The count only keeps a
  // table that would loop from looping here.
  for (std::size_t steps = 0; steps < 4 * stack.size() + 64; ++steps) {
    int state = stack.back();
    if (t.shift_target(state, terminal) >= 0) return true;
    int rule = t.default_rule[state];
    if (rule == 0) return false;
    std::size_t length = static_cast<std::size_t>(t.rule_length[rule]);
    if (length >= stack.size()) return false;
    stack.resize(stack.size() - length);
    stack.push_back(t.goto_state(stack.back(), t.rule_lhs[rule]));
  }
  return false;
}

// Whether any state of the grammar shifts `terminal`.
bool in_grammar(const parse_tables& t, int terminal) {
  for (int state = 0; state < t.state_count; ++state)
    if (t.shift_target(state, terminal) >= 0) return true;
  return false;
}

int item_kind(declaration_kind kind) {
  return kind == declaration_kind::variable   ? variable_item
         : kind == declaration_kind::constant ? constant_item
                                              : function_item;
}

// The item's place in the list, as text that sorts as the number does.
std::string sort_text(std::size_t place, std::size_t count) {
  std::string digits = std::to_string(place);
  return std::string(std::to_string(count).size() - digits.size(), '0') + digits;
}

// The keyword's terminal: its rule's token.
int keyword_terminal(std::string_view keyword) { return terminal_of(match_at(keyword, 0).rule->token); }

}  // namespace

json completion(session& s, const json& params) {
  const document& d = document_of(s, params);
  cursor_listener cursor(d.text, offset_at(d, params));
  listen_to_compile(&cursor);
  described_program compiled = describe(d.chosen, d.text, diagnostics_kept::none);
  listen_to_compile(nullptr);
  const parse_tables& t = *d.chosen.tables;
  auto fits = [&](int terminal) {
    return cursor.reached() ? takes(t, cursor.stack_at_cursor, terminal) : in_grammar(t, terminal);
  };

  std::vector<visible_declaration> names;
  if (!cursor.reached() || fits(terminal_of(ID))) names = cursor.visible;
  std::stable_sort(names.begin(), names.end(), [](const visible_declaration& a, const visible_declaration& b) {
    return a.level != b.level ? a.level > b.level : a.declaration < b.declaration;
  });
  std::vector<std::string_view> fitting;
  for (std::string_view keyword : keywords())
    if (fits(keyword_terminal(keyword))) fitting.push_back(keyword);

  const program_description& program = compiled.description;
  std::size_t count = names.size() + fitting.size();
  json items = json::array();
  for (const visible_declaration& v : names) {
    const declaration& decl = program.declarations[v.declaration];
    items.push_back({{"label", decl.name.text(d.text)},
                     {"kind", item_kind(decl.kind)},
                     {"detail", what_it_is(program, v.declaration, d.text)},
                     {"sortText", sort_text(items.size(), count)}});
  }
  for (std::string_view keyword : fitting)
    items.push_back({{"label", keyword}, {"kind", keyword_item}, {"sortText", sort_text(items.size(), count)}});
  return items;
}
