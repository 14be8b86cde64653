#include "explain/compile_trace.h"

#include <algorithm>

#include "assembly/instructions.h"
#include "assembly/labels.h"
#include "frontend/scanner.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"
#include "translation/name_table.h"

namespace {

constexpr std::size_t stack_shown = 16;  // entries; deeper stacks show their top
constexpr std::size_t top_shown = 12;
constexpr std::size_t table_shown = 16;  // names; larger one-level tables show their first and their last
constexpr std::size_t last_shown = 12;

std::string padded(const char* word) {
  std::string text = word;
  // Pads to 8 columns but leaves at least one space: "read" gets four, and "internal", already 8
  // long, gets one.
  text.resize(std::max<std::size_t>(text.size() + 1, 8), ' ');
  return text;
}

// A token's text: an ID's or NUM's own, else as the scanner's rule spells it.
std::string token_text(int code) {
  if (code == ID || code == NUM) return std::string(yylval);
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::token && rule.token == code) return rule.pattern;
  return "";
}

// A diagnostic on one line: its final newline dropped, others shown as \n.
std::string one_line(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string line;
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line;
}

std::string text_of(symbol name) { return std::string(symbol_text(name)); }

// A table's row as a line: its label and its items.
std::string row_line(const std::string& label, const std::vector<std::string>& items) {
  std::string line = label + ":";
  for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ", " : " ") + items[i];
  return items.empty() ? line + " (empty)" : line;
}

// What an entry is; with the level it belongs to when `level` is set.
std::string described(const name_entry& e, bool level) {
  std::string at = level ? " of level " + std::to_string(e.info.decl_level) : "";
  switch (e.info.kind) {
    case variable_kind: return "variable" + at + ", offset " + std::to_string(e.info.offset);
    case constant_kind: return "constant " + text_of(e.operand);
    default:
      std::int32_t count = e.info.local_count;
      return "procedure" + at + ", " + std::to_string(count) + (count == 1 ? " variable" : " variables");
  }
}

// A label slot as a token reserves it: its number comes later.
std::string reserved(std::string line) {
  // The label must end the line, so " a0" is replaced but " a10" is not: "x a0" becomes "x a?",
  // and "a0:" becomes "a?:".
  for (const char* unfilled : {" a0", "a0:"}) {
    std::string tail = unfilled;
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
      line.replace(line.size() - tail.size(), tail.size(), tail[0] == ' ' ? " a?" : "a?:");
  }
  return line;
}

}  // namespace

compile_trace::compile_trace(const trace_setup& setup, code_text& text, step_sink& sink)
    : setup_(setup), text_(text), sink_(sink) {
  start_next();
}

void compile_trace::start_next() {
  effects_.clear();
  name_effects_.clear();
  gaps_.clear();
  fills_.clear();
  appended_from_ = code_end();
  labels_ = jumplabel_counter;
  level_ = reading_;
  ended_.clear();
  declaring_.reset();
}

void compile_trace::note(const char* word, const std::string& text, bool names) {
  effects_.push_back(padded(word) + text);
  if (names) name_effects_.push_back(word + (" " + text));
}

// The compile reports the token's place; its text is shown as the
// scanner read it.
void compile_trace::read(int code, source_range place) {
  token_ = terminal_of(code);
  token_begin_ = place.begin;
  token_end_ = place.end;
  std::string text = token_text(code);
  std::string header = padded("read") + setup_.tables->symbol_names[token_];
  if (!text.empty()) header += " \"" + text + "\"";
  event(step_kind::read, header + ", line " + std::to_string(yylineno), false);
}

void compile_trace::shifted(int state, int depth) {
  stack_.push_back({token_, state});
  check_depth(depth);
  event(
      step_kind::shift,
      padded("shift") + setup_.tables->symbol_names[token_] + " to state " + std::to_string(state) + " " + stack_text(),
      true);
}

void compile_trace::reduced(int rule, int state, int depth) {
  // The entries of the rule's right side leave the stack before its left side goes on; an empty
  // rule removes none and only adds one.
  stack_.resize(stack_.size() - static_cast<std::size_t>(setup_.tables->rule_length[rule]));
  stack_.push_back({setup_.tables->rule_lhs[rule], state});
  check_depth(depth);
  event(step_kind::reduce,
        padded("reduce") + "rule " + std::to_string(rule) + ", " + setup_.grammar->productions[rule - 1] +
            ", to state " + std::to_string(state) + " " + stack_text(),
        false, rule);
}

void compile_trace::syntax_error(int state, int code) {
  const parse_tables& t = *setup_.tables;
  std::string expected;
  for (int terminal = 0; terminal < t.terminal_count; ++terminal)
    if (terminal != error_terminal && t.shift_target(state, terminal) >= 0)
      expected += std::string(" ") + t.symbol_names[terminal];
  // The report of it is what follows: the line waits for it.
  ending_ = "syntax error in state " + std::to_string(state) + " on " + t.symbol_names[terminal_of(code)] +
            "; expected:" + expected;
}

void compile_trace::stack_exhausted() {
  ending_ = "stack full: " + std::to_string(stack_.size()) + " entries, no room for another";
}

// The names view shows the messages too: an undeclared name is part of
// the story of the names.
void compile_trace::diagnostic(std::string_view text, const ::diagnostic&) { note("message", one_line(text), true); }

void compile_trace::code_changed(code_position at, std::size_t removed, std::size_t inserted) {
  if (setup_.with_changes) code_changes_.changed(at, removed, inserted);
  if (inserted == 0) {  // the records from `at` on are dropped
    for (const std::string& line : text_.lines(at, at + removed)) note("drop", line);
    std::erase_if(fills_, [&](code_position fill) { return fill >= at; });
    std::erase_if(gaps_, [&](const auto& gap) { return gap.first >= at; });
    appended_from_ = std::min(appended_from_, at);
  } else if (removed == 0) {  // a gap for a record put in at `at`
    for (code_position& fill : fills_) fill += fill >= at ? inserted : 0;
    for (auto& gap : gaps_) gap.first += gap.first >= at ? inserted : 0;
    gaps_.emplace_back(at, inserted);
    if (at <= appended_from_) appended_from_ += inserted;
  } else if (at < appended_from_) {  // a slot filled; appended ones show filled
    fills_.push_back(at);
  }
}

// Noted as the table is about to take it; the note says so if it refuses.
void compile_trace::name_declared(std::int32_t at, symbol name, const name_entry& entry) {
  table_touched_ = true;
  std::string text = text_of(name) + " at level " + std::to_string(at) + ": ";
  note("declare", text + described(entry, false), true);
  declaring_ = declaring{text, effects_.size() - 1, name_effects_.size() - 1};
}

void compile_trace::declaration_refused() {
  table_touched_ = true;
  if (!declaring_) return;
  const declaring& d = *declaring_;
  std::string refused = d.text + "not entered, the name is declared already";
  effects_[d.effect] = padded("declare") + refused;
  name_effects_[d.name_effect] = "declare " + refused;
  declaring_.reset();
}

void compile_trace::block_began(std::int32_t at) {
  note("block", "begins at level " + std::to_string(at), true);
  table_touched_ = true;
}

void compile_trace::name_looked_up(std::int32_t at, symbol name, const name_entry* found) {
  // A failed look-up is in the names view, beside the message it draws.
  note("lookup",
       text_of(name) + " at level " + std::to_string(at) + ": " + (found ? described(*found, true) : "not found"),
       found == nullptr);
}

std::vector<std::string> compile_trace::code_effects(bool shifted) {
  std::vector<std::string> lines;
  // Inserts come first, then fills, then appended records. The text is made at the end of the
  // step, so it shows each record as it then stands.
  for (const auto& [at, size] : gaps_)
    for (const std::string& line : text_.lines(at, at + size)) lines.push_back(padded("insert") + line);
  for (code_position fill : fills_)
    for (const std::string& line : text_.lines(fill, fill + label_slot_size)) lines.push_back(padded("fill") + line);
  if (code_end() > appended_from_)
    for (const std::string& line : text_.lines(appended_from_, code_end()))
      lines.push_back(shifted ? padded("reserve") + reserved(line) : padded("append") + line);
  return lines;
}

void compile_trace::level_changed(std::int32_t to, std::string_view ended) {
  reading_ = to;
  table_touched_ = true;
  ended_ = ended;
}

void compile_trace::event(step_kind kind, const std::string& header, bool shifted, int rule) {
  if (reading_ != level_) {
    std::string change = std::to_string(level_) + " -> " + std::to_string(reading_);
    if (reading_ < level_ && !ended_.empty()) change += ": procedure " + ended_ + " ends";
    note("level", change, true);
  }
  explained_step step{kind,
                      header,
                      effects_,
                      name_effects_,
                      setup_.with_changes ? std::vector<std::string>{} : table_lines(),
                      yylineno,
                      token_,
                      token_begin_,
                      token_end_,
                      rule,
                      stack_,
                      {},
                      {},
                      0};
  for (const std::string& line : code_effects(shifted)) step.effects.push_back(line);
  // The counter wraps as an unsigned number would.
  std::uint32_t first = static_cast<std::uint32_t>(labels_);
  if (std::uint32_t taken = static_cast<std::uint32_t>(jumplabel_counter) - first; taken != 0) {
    std::string numbers;
    for (std::uint32_t k = 0; k < taken; ++k)
      numbers += (k ? " a" : "a") + std::to_string(static_cast<std::int32_t>(first + k));
    step.effects.push_back(padded("labels") + numbers);
  }
  for (std::string& line : text_.take_written())
    step.effects.push_back(padded("write") + line.erase(0, line.starts_with("\t")));
  if (setup_.with_changes) {
    step.code = code_changes_.take(text_);
    step.table_changes = table_changes();
    step.table_rows = view_rows_;
  }
  sink_.step(step);
  start_next();
}

// A stored error, or else effects left over since the last step, get a step of their own first, so
// the end step always comes last.
void compile_trace::finished(int status) {
  if (!ending_.empty())
    event(step_kind::error, ending_, false);
  else if (!effects_.empty())
    event(step_kind::after, "after the parse", false);
  event(step_kind::end, padded("end") + "status " + std::to_string(status), false);
}

// The engine counts depth from 0, so depth 3 means 4 entries. A difference is only noted, and the
// note must precede event() to land in the same step.
void compile_trace::check_depth(int depth) {
  if (stack_.size() != static_cast<std::size_t>(depth) + 1)
    note("internal", "the engine's stack holds " + std::to_string(depth + 1) + " entries");
}

std::string compile_trace::stack_text() const {
  const char* const* names = setup_.tables->symbol_names;
  std::string text = "[0";
  std::size_t from = 1;
  // With 20 entries, from becomes 8: the text gives the bottom state 0, "7 more" and the top 12.
  if (stack_.size() > stack_shown) {
    from = stack_.size() - top_shown;
    text += " ... " + std::to_string(from - 1) + " more ...";
  }
  for (std::size_t i = from; i < stack_.size(); ++i)
    text += std::string(" ") + names[stack_[i].symbol] + " " + std::to_string(stack_[i].state);
  return text + "]";
}

// The table shown is the compiler's own (name_table::list_visible): what a
// lookup at the level being read can reach. The one table of kelc-proc and
// kelc-basic keeps every name of the program, and a line of it goes with
// every step: a large table shows its first name and its last ones, as a
// deep stack does, so that the lines (and the work of making them) stay of
// one size however many names the program declares.
std::vector<std::string> compile_trace::one_table_items() const {
  std::vector<visible_name> names;
  std::size_t total = visible_names({table_shown, 1, last_shown}, names);
  std::vector<std::string> items;
  auto entry = [](const visible_name& named) {
    return text_of(named.name) + " (" + described(*named.entry, true) + ")";
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    items.push_back(entry(names[i]));
    if (i == 0 && total > table_shown) items.push_back("... " + std::to_string(total - 1 - last_shown) + " more ...");
  }
  return items;
}

// kelc's tables, one per level, each with its names in the order made,
// those an inner one hides as well.
// kelc's table by level, from level 0 to the one being read: each level's
// names as its row shows them.
std::vector<std::vector<std::string>> compile_trace::level_items() const {
  std::vector<visible_name> names;
  visible_names({}, names);
  std::vector<std::vector<std::string>> levels;
  auto next = names.begin();
  for (std::int32_t at = 0; at <= std::max(reading_, 0); ++at) {
    std::vector<std::string>& row = levels.emplace_back();
    for (; next != names.end() && next->level == at; ++next)
      row.push_back(text_of(next->name) + " (" + described(*next->entry, false) + ")");
  }
  return levels;
}

std::vector<std::string> compile_trace::table_lines() const {
  if (!setup_.table_per_level) return {row_line("table", one_table_items())};
  std::vector<std::string> lines;
  std::int32_t at = 0;
  for (const std::vector<std::string>& row : level_items())
    lines.push_back(row_line("level " + std::to_string(at++), row));
  return lines;
}

// The rows the view must change: the one table whenever a name came or
// went (it is short); of kelc's levels, the rows shown that are new or
// whose names the view does not hold, with only the names it lacks.
std::vector<table_row_change> compile_trace::table_changes() {
  // The table changes only by a declaration, a refusal, a block begun or a
  // change of level: between them the rows stay as the view has them.
  if (!table_touched_ && view_rows_ != 0) return {};
  table_touched_ = false;
  if (!setup_.table_per_level) {
    view_rows_ = 1;
    return {{0, "table", 0, one_table_items()}};
  }
  std::vector<std::vector<std::string>> levels = level_items();
  std::size_t shown = levels.size();
  if (view_items_.size() < std::max(shown, view_rows_)) view_items_.resize(std::max(shown, view_rows_));
  for (std::size_t at = shown; at < view_rows_; ++at) view_items_[at].clear();  // the view drops these rows
  std::vector<table_row_change> changes;
  for (std::size_t at = 0; at < shown; ++at) {
    std::vector<std::string>& had = view_items_[at];
    std::vector<std::string>& has = levels[at];
    // The names the view keeps: those its row begins with as the table's does.
    std::size_t kept = 0;
    if (at < view_rows_)
      while (kept < had.size() && kept < has.size() && had[kept] == has[kept]) ++kept;
    if (at < view_rows_ && kept == had.size() && kept == has.size()) continue;
    table_row_change change{
        at, "level " + std::to_string(at), kept, {has.begin() + static_cast<std::ptrdiff_t>(kept), has.end()}};
    had = std::move(has);
    changes.push_back(std::move(change));
  }
  view_rows_ = shown;
  return changes;
}
