// The compile step by step, from the recording build's events: the
// engine's reads, shifts and reductions, the changes to the code, the
// diagnostics, the names declared and looked up and the levels
// (describe/compile_listener.h). Each step has a line led by a word:
//
//   read    TOKEN "text", line N
//   shift   TOKEN to state S [stack]
//   reduce  rule R, lhs: rhs, to state S [stack]
//   syntax error in state S on TOKEN; expected: TOKENS
//   stack full: N entries, no room for another
//   end     status N
//
// and under it what it did: declare, lookup, block, level, message (a
// diagnostic), drop, insert, fill, append, reserve (a label slot a token
// keeps for its construct), labels (numbers taken), write (the program
// text written out). The stack shows states and symbols from the bottom;
// a deep one shows its bottom state and its top.
//
// Each step also notes, for a view that shows it, the token read last
// and where it is, the whole stack and the name table after it; or, if
// asked for, in place of the table, what changed in the table and in the
// code, for a view that keeps its own copy of both (the code and a large
// table would otherwise go whole with every step). How steps are shown is
// up to a step_sink.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "describe/compile_listener.h"
#include "explain/code_changes.h"
#include "explain/code_text.h"
#include "frontend/grammar.h"
#include "frontend/parse_tables.h"

// `after`: what the compile did after the parse accepted.
enum class step_kind { read, shift, reduce, error, after, end };

struct stack_entry {
  int symbol;  // -1 under the start state
  int state;
};

// A row of the name table as a view keeps it: its label ("level 1",
// "table") and its items, shown as "label: item, item" or
// "label: (empty)". A change keeps the row's first `kept` items and adds
// `items` after them.
struct table_row_change {
  std::size_t row;
  std::string label;
  std::size_t kept;
  std::vector<std::string> items;
};

struct explained_step {
  step_kind kind;
  std::string header;
  std::vector<std::string> effects;       // what it did, as listed under the header
  std::vector<std::string> name_effects;  // its declarations, blocks and level changes
  std::vector<std::string> table;         // the name table after it, a line per level or one; not with changes
  int line;                               // the scanner's line
  int token;                              // the terminal read last
  std::uint64_t token_begin, token_end;   // its place in the source (bytes)
  int rule;                               // reduced (reduce), else 0
  std::vector<stack_entry> stack;         // from the bottom, after the step
  // With changes: what it changed in the code (on the lines before it)
  // and in the table, and the table's rows after it.
  std::vector<code_splice> code;
  std::vector<table_row_change> table_changes;
  std::size_t table_rows;
};

class step_sink {
 public:
  virtual void step(const explained_step& s) = 0;

 protected:
  ~step_sink() = default;
};

struct trace_setup {
  const parse_tables* tables;
  const grammar_text* grammar;  // the productions as written
  bool table_per_level;
  bool with_changes;  // each step carries its changes of the code and of the table
};

class compile_trace : public compile_listener {
 public:
  compile_trace(const trace_setup& setup, code_text& text, step_sink& sink);

  void read(int code, source_range place) override;
  void shifted(int state, int depth) override;
  void reduced(int rule, int state, int depth) override;
  void syntax_error(int state, int code) override;
  void stack_exhausted() override;
  void diagnostic(std::string_view text, const ::diagnostic& made) override;
  void code_changed(code_position at, std::size_t removed, std::size_t inserted) override;
  void level_changed(std::int32_t to, std::string_view ended) override;

  void name_declared(std::int32_t at, symbol name, const name_entry& entry) override;
  void declaration_refused() override;
  void block_began(std::int32_t at) override;
  void name_looked_up(std::int32_t at, symbol name, const name_entry* found) override;

  // The step of what came after the last event, then the end: the
  // compiler's exit status.
  void finished(int status) override;

 private:
  void event(step_kind kind, const std::string& header, bool shifted, int rule = 0);
  std::vector<std::string> code_effects(bool shifted);
  void note(const char* word, const std::string& text, bool names = false);
  void start_next();
  void check_depth(int depth);
  std::string stack_text() const;
  std::vector<std::string> table_lines() const;
  std::vector<std::string> one_table_items() const;
  std::vector<table_row_change> table_changes();
  std::vector<std::vector<std::string>> level_items() const;

  trace_setup setup_;
  code_text& text_;
  step_sink& sink_;
  std::vector<stack_entry> stack_{{-1, 0}};
  int token_ = 0;  // the terminal read last, and its place
  std::uint64_t token_begin_ = 0, token_end_ = 0;
  // What happened since the last event.
  std::vector<std::string> effects_;
  std::vector<std::string> name_effects_;
  code_position appended_from_ = 0;
  std::vector<std::pair<code_position, std::size_t>> gaps_;
  std::vector<code_position> fills_;
  std::int32_t labels_ = 0;
  std::int32_t level_ = 0;    // the level at the last event
  std::int32_t reading_ = 0;  // the level being read now
  std::string ended_;         // the procedure whose end left a level since the last event
  std::string ending_;        // the line of an error that ends the parse
  // The declaration last noted in this step, until the table takes or
  // refuses it: its note, to be rewritten if it is refused.
  struct declaring {
    std::string text;
    std::size_t effect, name_effect;
  };
  std::optional<declaring> declaring_;
  // With changes: the code's, and the table as the view has it: the rows
  // it shows and, of kelc's levels, the names each row holds.
  code_changes code_changes_;
  std::size_t view_rows_ = 0;
  bool table_touched_ = true;  // since the rows were last compared
  std::vector<std::vector<std::string>> view_items_;
};
