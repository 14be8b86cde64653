// The hooks of the recording build, and what they gather. Places are kept
// as byte ranges while the compile runs; their lines and columns are found
// once at the end.
#include "describe/recorder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "assembly/code.h"
#include "assembly/frame.h"
#include "assembly/recording.h"
#include "describe/compile_listener.h"
#include "describe/source_lines.h"
#include "frontend/parser.h"
#include "frontend/recording.h"
#include "frontend/scanner.h"
#include "frontend/scanner_input.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"
#include "translation/levels.h"
#include "translation/recording.h"

namespace {

// What the next diagnostic is about.
enum class about { nothing, use, declaration, token };

// A record of the program's code as the recorder keeps it: where it was
// put in and what its line will say (see record_code_line), and the block
// whose name label it is, if it is one. Kept small, without optionals:
// there is one per line of code, and they are many beside the source.
constexpr list_index no_list_index = UINT32_MAX;

struct placed_line {
  code_position at = 0;
  std::uint64_t begin = 0;  // the token the line comes from
  std::uint64_t end = 0;
  std::uint32_t production = 0;         // 0: none
  list_index use = no_list_index;       // the name use it is the code of
  list_index label_of = no_list_index;  // the block whose name label it is

  code_line line() const {
    code_line made{source_span{begin, end}, {}, {}};
    if (use != no_list_index) made.use = use;
    if (production != 0) made.production = production;
    return made;
  }
};

struct recording {
  program_description* out = nullptr;
  std::string* diagnostics = nullptr;
  std::string_view source;
  bool in_header = false;  // declarations go to the header
  // Each record of the program's code, in code order; the description's
  // lines are made of them and the frame's lines at the end.
  std::vector<placed_line> code;
  std::vector<list_index> open;           // the blocks being read, innermost last
  std::vector<std::uint64_t> open_names;  // where each one's name begins (no_place: the main block)
  std::uint32_t production = 0;           // the production whose action is running; 0: none
  bool main_starts = false;               // the next token shifted begins the main block
  source_range last_token{0, 0};          // the last token shifted
  int last_code = no_token;               // and its code
  bool shifted_any = false;               // a token was shifted
  about next = about::nothing;            // what the next diagnostic is about
  list_index next_index = 0;              // which use or declaration
  source_range next_token;                // or which token
  int next_code = no_token;               // and its code; no_token for a stray byte
  bool next_at_first = false;             // it is the first token the parse met
  bool written = false;                   // the program text was written
  bool keep = true;                       // the diagnostics are kept
  bool lines_kept = true;                 // the lines of the program text are described
  bool uses_kept = true;                  // every use is; else the last only, while it may draw a report
  bool operators_kept = true;             // the operators are
  code_position main_block = 0;           // where the main block's code begins
  written_program program;                // where the written program's code lies
  symbol declaring = no_symbol;           // the name of the declaration being made
};

recording now;
bool active = false;

source_span span_of(source_range range) { return {range.begin, range.end}; }

// The length of a token that carries no text: its rule's pattern, a
// literal or a keyword, is its text.
std::uint64_t fixed_length(int code) {
  static const std::vector<std::uint64_t> lengths = [] {
    std::vector<std::uint64_t> by_code(LAST_TOKEN + 1, 0);
    for (const scanner_rule& rule : scanner_rules())
      if (rule.action == rule_action::token && rule.kind != pattern_kind::regex)
        by_code[static_cast<std::size_t>(rule.token)] = std::strlen(rule.pattern);
    return by_code;
  }();
  return code >= 0 && code <= LAST_TOKEN ? lengths[static_cast<std::size_t>(code)] : 0;
}

// The token `code` that the scanner delivered last: it ends where the scan
// goes on (the text is scanned in place, so input offsets are source
// offsets). END_OF_INPUT is where the input ends.
source_range scanned_token(int code) {
  std::uint64_t end = input.token_start;
  bool text = code >= FIRST_TOKEN && code <= LAST_TOKEN && token(code).carries_text;
  std::uint64_t length = text ? yylval.size() : fixed_length(code);
  return {end - length, end};
}

void about_token(source_range token, int code, bool first) {
  now.next = about::token;
  now.next_token = token;
  now.next_code = code;
  now.next_at_first = first;
}

std::int16_t code_of(int code) { return code == no_token ? diagnostic::none_code : static_cast<std::int16_t>(code); }

block& current_block() { return now.out->blocks[now.open.back()]; }

list_index next_of(std::size_t size) { return static_cast<list_index>(size); }

}  // namespace

// The front end's hooks (frontend/recording.h).

void record_shift(int code, semantic_value& value) {
  value.range = scanned_token(code);
  if (!active) return;
  now.last_token = value.range;
  now.last_code = code;
  now.shifted_any = true;
  if (!now.main_starts) return;
  now.out->blocks[0].span.begin = value.range.begin;
  now.main_starts = false;
}

// The listener hears each token with its place, found as a shift finds it
// (only if it hears reads).
void record_read(int code) {
  if (compile_reads_heard()) compile_events().read(code, scanned_token(code));
}

// The description keeps where the parse stopped, in bytes until the end.
void record_syntax_error(int state, int code) {
  if (active) {
    parse_stop stop;
    stop.state = state;
    stop.unexpected = span_of(scanned_token(code));
    stop.unexpected_code = code_of(code);
    if (now.shifted_any) {
      stop.shifted = span_of(now.last_token);
      stop.shifted_code = code_of(now.last_code);
    }
    now.out->syntax_error = stop;
  }
  compile_events().syntax_error(state, code);
}

// With no lookahead (the stack ran out as a token was shifted) it is the
// token shifted last.
void record_unexpected_token(int code) {
  if (!active) return;
  if (code == no_token)
    about_token(now.last_token, now.last_code, false);
  else
    about_token(scanned_token(code), code, !now.shifted_any);
}

void record_stray_byte() {
  if (active) about_token({input.token_start - 1, input.token_start}, no_token, false);
}

namespace {

// The diagnostic being taken, with what it is about, which is noted in the
// description too: a use is linked to it (when it is `kept` in the list),
// a declaration refused.
diagnostic made_now(diagnostic_kind kind, std::uint32_t line, bool kept) {
  diagnostic d;
  d.kind = kind;
  d.line = line;
  program_description& out = *now.out;
  switch (now.next) {
    case about::nothing: break;
    case about::use:
      d.token = out.uses[now.next_index].name;
      d.token_code = ID;
      if (kept) out.uses[now.next_index].diagnostic = next_of(out.diagnostics.size());
      break;
    case about::declaration:
      // The only report a declaration draws: it is a duplicate.
      d.token = out.declarations[now.next_index].name;
      d.token_code = ID;
      out.declarations[now.next_index].refused = true;
      compile_events().declaration_refused();
      break;
    case about::token:
      d.token = span_of(now.next_token);
      d.token_code = code_of(now.next_code);
      d.at_first_token = now.next_at_first && kind == diagnostic_kind::syntax_error;
      break;
  }
  now.next = about::nothing;
  return d;
}

}  // namespace

bool record_diagnostic(diagnostic_kind kind, std::uint32_t line, std::string_view text) {
  if (!active) {
    compile_events().diagnostic(text, diagnostic{0, 0, {}, line, diagnostic::none_code, kind, false});
    return false;
  }
  diagnostic d = made_now(kind, line, now.keep);
  if (now.keep) {
    d.begin = now.diagnostics->size();
    now.diagnostics->append(text);
    d.end = now.diagnostics->size();
    now.out->diagnostics.push_back(d);
  }
  compile_events().diagnostic(text, d);
  return true;
}

// The translation's hooks (translation/recording.h).

// The code's hooks (assembly/recording.h).

void record_action(int rule) {
  if (active) now.production = static_cast<std::uint32_t>(rule);
}

// Every line but a procedure's name label is appended, at code_end(). A
// name label goes in front of its procedure's statement, whose records
// were all appended after the procedures inside it were complete: they
// are the last ones, from `at` on. Records before them may have been moved
// by labels put in since (their `at` is then too small), but only towards
// the end, and never past `at`: so the order stays right, and so does
// every later comparison with a position of code not yet complete. For
// the same reason no record is ever put in before a name label, and no
// label slot waits to be filled in behind one.
void record_code_line(code_position at, line_origin from) {
  if (!active) return;
  if (!now.lines_kept) {
    if (now.open_names.back() != from.begin) now.next = about::nothing;  // as below, the line not kept
    return;
  }
  placed_line placed{at, from.begin, from.end, now.production};
  if (now.open_names.back() == from.begin) {
    placed.label_of = now.open.back();  // the only line that comes from a procedure's own name
  } else {
    if (now.next == about::use && now.out->uses[now.next_index].name.begin == from.begin) placed.use = now.next_index;
    now.next = about::nothing;  // the use went through: no report follows
  }
  // Most lines are appended at the end; a procedure's name label is put
  // in front of its statement's.
  if (now.code.empty() || now.code.back().at < at) return now.code.push_back(placed);
  auto before = now.code.end();
  while (before != now.code.begin() && std::prev(before)->at >= at) --before;
  now.code.insert(before, placed);
}

// The slot is behind every name label, so its place is exact.
void record_label_filled(code_position slot) {
  if (!active || now.production == 0) return;
  auto found = std::lower_bound(now.code.begin(), now.code.end(), slot,
                                [](const placed_line& p, code_position at) { return p.at < at; });
  if (found != now.code.end() && found->at == slot) found->production = now.production;
}

void record_code_dropped(code_position at) {
  if (!active) return;
  while (!now.code.empty() && now.code.back().at >= at) now.code.pop_back();
}

void record_declaration(std::int32_t kind, const value& name) {
  if (!active) return;
  program_description& out = *now.out;
  declaration d;
  d.name = span_of(name.range);
  list_index here = now.open.back();
  if (kind == procedure_kind) {
    // Declared in the block around its own, which is being read.
    d.kind = declaration_kind::procedure;
    d.level = level - 1;
    d.block = out.blocks[here].parent;
    d.body = here;
    out.blocks[here].procedure = next_of(out.declarations.size());
  } else {
    d.kind = kind == variable_kind ? declaration_kind::variable : declaration_kind::constant;
    d.level = level;
    if (!now.in_header) d.block = here;
  }
  now.next = about::declaration;
  now.next_index = next_of(out.declarations.size());
  now.declaring = name.text;
  out.declarations.push_back(std::move(d));
}

name_entry recorded(name_entry entry) {
  if (!active) return entry;
  entry.declaration = next_of(now.out->declarations.size() - 1);
  declaration& d = now.out->declarations.back();
  if (entry.info.kind == variable_kind) d.offset = entry.info.offset;
  if (entry.info.kind == constant_kind) d.value = symbol_text(entry.operand);
  compile_events().name_declared(d.level, now.declaring, entry);
  return entry;
}

void record_use(name_use_role role, const value& name, const name_entry* entry) {
  if (!active) return;
  program_description& out = *now.out;
  name_use use;
  use.role = role == name_use_role::load    ? use_role::load
             : role == name_use_role::store ? use_role::store
                                            : use_role::call;
  use.name = span_of(name.range);
  use.block = now.open.back();
  if (entry != nullptr) use.declaration = entry->declaration;
  compile_events().name_looked_up(level, name.text, entry);
  // Only the last use is kept when only the diagnostics are: a report
  // about a use comes before the next use.
  if (!now.uses_kept) out.uses.clear();
  now.next = about::use;
  now.next_index = next_of(out.uses.size());
  out.uses.push_back(use);
}

void record_operation(opcode instruction, const value& op, const value* left, const value& right) {
  if (!active || !now.operators_kept) return;
  operator_use o{span_of(op.range), {}, span_of(right.range), instruction};
  if (left != nullptr) o.left = span_of(left->range);
  now.out->operators.push_back(o);
}

void record_header_begins() {
  if (active) now.in_header = true;
}

void record_main_begins() {
  if (!active) return;
  now.in_header = false;
  now.main_starts = true;
  compile_events().level_changed(now.out->blocks[0].level, {});
}

void record_procedure_begins(const value& keyword, const value& name) {
  if (!active) return;
  program_description& out = *now.out;
  block b;
  b.label = symbol_text(name.text);
  b.parent = now.open.back();
  b.level = level;
  b.span = {keyword.range.begin, name.range.end};
  compile_events().block_began(level);
  now.open.push_back(next_of(out.blocks.size()));
  now.open_names.push_back(name.range.begin);
  out.blocks.push_back(std::move(b));
  compile_events().level_changed(level, {});
}

void record_procedure_ends(source_range whole) {
  if (!active) return;
  current_block().span = span_of(whole);
  current_block().complete = true;
  std::string_view ended = current_block().label;
  now.open.pop_back();
  now.open_names.pop_back();
  compile_events().level_changed(current_block().level, ended);
}

void record_program(code_position procedures, code_position main_block, code_position end, source_range whole) {
  if (!active) return;
  block& main = now.out->blocks[0];
  main.span = span_of(whole);
  main.complete = true;
  now.written = true;
  now.main_block = main_block;
  // The count the program is written with next, asked of the compiler.
  now.program = {procedures, main_block, end, variable_count(main.level)};
}

bool program_written(written_program& into) {
  if (!active || !now.written) return false;
  into = now.program;
  return true;
}

// describe()'s side (describe/recorder.h).

void start_recording(program_description& out, std::string& diagnostics, std::string_view source, bool basic, bool keep,
                     description_part part) {
  now = recording{};
  now.keep = keep;
  now.lines_kept = part == description_part::whole;
  now.uses_kept = part != description_part::diagnostics;
  now.operators_kept = part != description_part::names;
  now.out = &out;
  now.diagnostics = &diagnostics;
  now.source = source;
  out = program_description{};
  block main;
  main.label = "aGamma";
  main.level = basic ? 0 : 1;
  out.blocks.push_back(std::move(main));
  now.open.push_back(0);
  now.open_names.push_back(no_place);
  now.in_header = !basic;
  now.main_starts = basic;
  active = true;
}

void record_no_token() {
  if (active) now.next = about::nothing;
}

namespace {

// The records [from, to) as lines of the program text; a procedure's name
// label gives its block its line.
void append_records(program_description& out, std::vector<placed_line>::iterator from,
                    std::vector<placed_line>::iterator to) {
  for (; from != to; ++from) {
    out.lines.push_back(from->line());
    if (from->label_of != no_list_index)
      out.blocks[from->label_of].label_line = static_cast<std::uint32_t>(out.lines.size());
  }
}

// The lines of the program text, as the frame lays them out
// (assembly/frame.h): the frame's own have no token. Nothing is written
// without the final `.`.
void order_lines(program_description& out) {
  if (!now.written) return;
  // A line per record and at most one per part of the frame: reserved at
  // once, so that the lines are not moved while the records are still held.
  out.lines.reserve(now.code.size() + std::size(program_frame));
  auto main = std::partition_point(now.code.begin(), now.code.end(),
                                   [](const placed_line& p) { return p.at < now.main_block; });
  // Made to size: doubling would hold room for as many lines again, beside
  // the records they are made of.
  out.lines.reserve(now.code.size() + std::size(program_frame));
  for (frame_part part : program_frame) {
    switch (part) {
      case frame_part::procedures: append_records(out, now.code.begin(), main); break;
      case frame_part::main_block: append_records(out, main, now.code.end()); break;
      case frame_part::main_label:
        out.lines.emplace_back();
        out.blocks[0].label_line = static_cast<std::uint32_t>(out.lines.size());
        break;
      default: out.lines.emplace_back();
    }
  }
}

// Blocks the parse stopped in end where it stopped.
void close_blocks(program_description& out) {
  for (block& b : out.blocks) {
    if (b.complete) continue;
    if (&b == &out.blocks[0] && now.main_starts) b.span.begin = now.last_token.end;
    b.span.end = now.last_token.end;
  }
}

// Each declaration that was entered, in its block's lists (or the header's).
void list_declarations(program_description& out) {
  for (list_index i = 0; i < out.declarations.size(); ++i) {
    const declaration& d = out.declarations[i];
    if (d.refused) continue;
    if (!d.block) {
      out.header.push_back(i);
      continue;
    }
    block& b = out.blocks[*d.block];
    switch (d.kind) {
      case declaration_kind::variable: b.variables.push_back(i); break;
      case declaration_kind::constant: b.constants.push_back(i); break;
      case declaration_kind::procedure: b.procedures.push_back(i); break;
    }
  }
}

void place_all(program_description& out) {
  source_lines lines(now.source);
  for (code_line& l : out.lines)
    if (l.token) lines.place(*l.token);
  for (block& b : out.blocks) lines.place(b.span);
  for (declaration& d : out.declarations) lines.place(d.name);
  for (name_use& u : out.uses) lines.place(u.name);
  for (operator_use& o : out.operators) {
    lines.place(o.op);
    if (o.left) lines.place(*o.left);
    lines.place(o.right);
  }
  for (diagnostic& d : out.diagnostics)
    if (d.token) lines.place(*d.token);
  if (!out.syntax_error) return;
  lines.place(out.syntax_error->unexpected);
  if (out.syntax_error->shifted) lines.place(*out.syntax_error->shifted);
}

}  // namespace

void finish_recording() {
  if (!active) return;
  program_description& out = *now.out;
  if (!now.uses_kept) out.uses.clear();  // the last one only: none is the description's
  order_lines(out);
  std::vector<placed_line>().swap(now.code);  // its lines are the description's now
  close_blocks(out);
  list_declarations(out);
  place_all(out);
  // The lists grew by doubling; a host keeps the description (an editor's
  // document as long as it is open), so it keeps only what they hold.
  out.uses.shrink_to_fit();
  out.operators.shrink_to_fit();
  out.declarations.shrink_to_fit();
  stop_recording();
}

void stop_recording() {
  active = false;
  now = recording{};
}
