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
#include "assembly/output.h"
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

// A name label among the lines recorded: the block whose label it is, and
// its place in the list (see record_code_line).
struct label_record {
  std::size_t index = 0;
  list_index block = 0;
};

struct recording {
  program_description* out = nullptr;
  std::string* diagnostics = nullptr;
  std::string_view source;
  bool in_header = false;  // declarations go to the header
  // The description's lines hold each record of the program's code, in
  // code order, as it is recorded (the frame's lines are put in at the
  // end); beside each, where it was put in, until the program is written.
  std::vector<code_position> at;
  std::size_t main_line = 0;              // the program written: the first of the main block's lines
  std::vector<label_record> labels;       // in the order of their places
  std::size_t last_filled = 0;            // where the label slot filled last was found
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
  bool text_wanted = true;                // the program text is written
  bool lines_kept = true;                 // the lines of the program text are described
  bool uses_kept = true;                  // every use is; else the last only, while it may draw a report
  bool operators_kept = true;             // the operators are
  written_program program;                // where the written program's code lies
  symbol declaring = no_symbol;           // the name of the declaration being made
};

recording now;
bool active = false;

source_span span_of(source_range range) { return {range.begin, range.end}; }

// For each token code: the length of a token that carries no text (its
// rule's pattern, a literal or a keyword, is its text), or carries_text.
// Made once, before any compile: the shift of every token reads it, and a
// table made on first use would cost each read the test of whether it is
// made yet (and the hook the registers of the call that makes it).
constexpr std::uint16_t carries_text = UINT16_MAX;

std::vector<std::uint16_t> token_lengths() {
  std::vector<std::uint16_t> by_code(LAST_TOKEN + 1, 0);
  for (const scanner_rule& rule : scanner_rules())
    if (rule.action == rule_action::token && rule.kind != pattern_kind::regex)
      by_code[static_cast<std::size_t>(rule.token)] = static_cast<std::uint16_t>(std::strlen(rule.pattern));
  for (int code = FIRST_TOKEN; code <= LAST_TOKEN; ++code)
    if (token(code).carries_text) by_code[static_cast<std::size_t>(code)] = carries_text;
  return by_code;
}

// The rules and the token table are constants, there before any code runs.
const std::vector<std::uint16_t> lengths_by_code = token_lengths();

// The token `code` that the scanner delivered last: it ends where the scan
// goes on (the text is scanned in place, so input offsets are source
// offsets). END_OF_INPUT is where the input ends.
source_range scanned_token(int code) {
  std::uint64_t end = input.token_start;
  if (code < 0 || code > LAST_TOKEN) return {end, end};
  std::uint16_t length = lengths_by_code[static_cast<std::size_t>(code)];
  return {end - (length == carries_text ? yylval.size() : length), end};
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
      d.token = source_span{out.uses[now.next_index].name.begin, out.uses[now.next_index].name.end};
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
namespace {

// A line kept: what record_code_line does where the lines are described.
// Apart from it, so that the hook that keeps no line returns before the
// registers this one needs are saved.
[[gnu::noinline]] void keep_code_line(code_position at, line_origin from) {
  code_line line{from.begin, no_list_index, static_cast<std::uint16_t>(now.production), 0};
  if (from.end >= from.begin && from.end - from.begin < code_line::long_token) {
    line.length = static_cast<std::uint16_t>(from.end - from.begin);
  } else {
    line.length = code_line::long_token;
    now.out->long_tokens.push_back({from.begin, from.end});
  }
  bool label = now.open_names.back() == from.begin;  // the only line that comes from a procedure's own name
  if (!label) {
    if (now.next == about::use && now.out->uses[now.next_index].name.begin == from.begin)
      line.use_index = now.next_index;
    now.next = about::nothing;  // the use went through: no report follows
  }
  std::vector<code_line>& lines = now.out->lines;
  // Most lines are appended at the end, past every label: pushed, which
  // costs a line a few instructions where an insertion costs it many.
  if (!label && (now.at.empty() || now.at.back() < at)) {
    now.at.push_back(at);
    lines.push_back(line);
    return;
  }
  // A procedure's name label is put in front of its statement's.
  auto before = now.at.end();
  while (before != now.at.begin() && *std::prev(before) >= at) --before;
  std::size_t index = static_cast<std::size_t>(before - now.at.begin());
  now.at.insert(before, at);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), line);
  for (auto l = now.labels.rbegin(); l != now.labels.rend() && l->index >= index; ++l) ++l->index;
  if (label) now.labels.push_back({index, now.open.back()});
}

}  // namespace

void record_code_line(code_position at, line_origin from) {
  if (!active || now.written) return;
  if (now.lines_kept) return keep_code_line(at, from);
  if (now.open_names.back() != from.begin) now.next = about::nothing;  // as in keep_code_line, the line not kept
}

namespace {

// The first of the sorted places `at` that is `slot` or past it, searched
// from `from` in steps that double, then halving: slots are filled near
// the one filled last (a loop's two in turn, then the statement around
// it), where a search of the whole code costs each fill the log of all of
// it. Any `from` below at.size() gives the same answer.
std::size_t first_at_or_past(const std::vector<code_position>& at, std::size_t from, code_position slot) {
  std::size_t low, high;  // the answer is in [low, high], and at[high] (if there) is at the slot or past it
  if (at[from] < slot) {
    low = from + 1;
    high = low;
    for (std::size_t step = 1; high < at.size() && at[high] < slot; step *= 2) {
      low = high + 1;
      high = low + step;
    }
    high = std::min(high, at.size());
  } else {
    high = from;
    low = 0;
    for (std::size_t step = 1; step <= high; step *= 2) {
      if (at[high - step] < slot) {
        low = high - step + 1;
        break;
      }
      high -= step;
    }
  }
  auto begin = at.begin();
  return static_cast<std::size_t>(
      std::lower_bound(begin + static_cast<std::ptrdiff_t>(low), begin + static_cast<std::ptrdiff_t>(high), slot) -
      begin);
}

}  // namespace

// The slot is behind every name label, so its place is exact.
void record_label_filled(code_position slot) {
  if (!active || now.written || now.production == 0 || now.at.empty()) return;
  std::size_t found = first_at_or_past(now.at, std::min(now.last_filled, now.at.size() - 1), slot);
  now.last_filled = found;
  if (found != now.at.size() && now.at[found] == slot)
    now.out->lines[found].rule = static_cast<std::uint16_t>(now.production);
}

void record_code_dropped(code_position at) {
  if (!active || now.written) return;
  while (!now.at.empty() && now.at.back() >= at) {
    now.at.pop_back();
    now.out->lines.pop_back();
  }
  while (!now.labels.empty() && now.labels.back().index >= now.at.size()) now.labels.pop_back();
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
  compile_events().name_looked_up(level, name.text, entry);
  now.next = about::use;
  program_description& out = *now.out;
  // Only the last use's name is kept when only the diagnostics are (in
  // the list's one place): a report about a use comes before the next use,
  // and it reads no more of it.
  if (!now.uses_kept) {
    if (out.uses.empty()) out.uses.emplace_back();
    now.next_index = 0;
    out.uses[0].name = {name.range.begin, name.range.end};
    return;
  }
  name_use use;
  use.role = role == name_use_role::load    ? use_role::load
             : role == name_use_role::store ? use_role::store
                                            : use_role::call;
  use.name = {name.range.begin, name.range.end};
  use.block = now.open.back();
  if (entry != nullptr) use.declaration = entry->declaration;
  now.next_index = next_of(out.uses.size());
  out.uses.push_back(use);
}

void record_operation(opcode instruction, const value& op, const value* left, const value& right) {
  if (!active || !now.operators_kept) return;
  operator_use o{{op.range.begin, op.range.end}, {}, {right.range.begin, right.range.end}, instruction, false};
  if (left != nullptr) {
    o.left = {left->range.begin, left->range.end};
    o.has_left = true;
  }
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

namespace {

// The text is written at once after the program is recorded: room is
// made for it once, at 16 bytes a line (most take 5 to 15), rather than
// grown by doubling, whose old copies would lie beside it at the peak.
void make_room_for_text(std::size_t lines) {
  std::string* text = output_text();
  if (text != nullptr) text->reserve(text->size() + (lines + std::size(program_frame)) * 16);
}

}  // namespace

bool record_program(code_position procedures, code_position main_block, code_position end, source_range whole) {
  if (!active) return true;
  block& main = now.out->blocks[0];
  main.span = span_of(whole);
  main.complete = true;
  now.written = true;
  // The program's code is complete: where each line was put in is needed
  // no more, but for where the main block's begin.
  now.main_line = static_cast<std::size_t>(
      std::partition_point(now.at.begin(), now.at.end(), [&](code_position p) { return p < main_block; }) -
      now.at.begin());
  std::vector<code_position>().swap(now.at);
  // The count the program is written with next, asked of the compiler.
  now.program = {procedures, main_block, end, variable_count(main.level)};
  if (now.text_wanted) make_room_for_text(now.out->lines.size());
  return now.text_wanted;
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

void leave_program_text_out() {
  if (active) now.text_wanted = false;
}

void record_no_token() {
  if (active) now.next = about::nothing;
}

namespace {

// The lines of the program text, as the frame lays them out
// (assembly/frame.h): the records of the procedures, then the main
// block's, with the frame's own lines, which have no token, put in among
// them in place (moved from the end, so that no line is moved twice). A
// procedure's name label gives its block its line. Nothing is written
// without the final `.`.
void order_lines(program_description& out) {
  std::vector<code_line>& lines = out.lines;
  if (!now.written) return std::vector<code_line>().swap(lines);
  std::size_t records = lines.size();
  std::size_t main = now.main_line;
  lines.resize(records + std::size(program_frame) - 2);
  std::size_t from = records, to = lines.size();     // moved from the back: [from, records) and [to, end) are done
  std::size_t main_shift = 0, procedures_shift = 0;  // how far each part's records move
  for (auto part = std::rbegin(program_frame); part != std::rend(program_frame); ++part) {
    std::size_t begin = *part == frame_part::procedures ? 0 : *part == frame_part::main_block ? main : from;
    if (*part != frame_part::procedures && *part != frame_part::main_block) {
      lines[--to] = code_line{};
      if (*part == frame_part::main_label) out.blocks[0].label_line = static_cast<std::uint32_t>(to + 1);
      continue;
    }
    (*part == frame_part::procedures ? procedures_shift : main_shift) = to - from;
    std::move_backward(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                       lines.begin() + static_cast<std::ptrdiff_t>(from),
                       lines.begin() + static_cast<std::ptrdiff_t>(to));
    to -= from - begin;
    from = begin;
  }
  for (const label_record& l : now.labels)
    out.blocks[l.block].label_line =
        static_cast<std::uint32_t>(l.index + (l.index < main ? procedures_shift : main_shift) + 1);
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

// The lines keep their tokens' offsets only, placed when they are read.
void place_all(program_description& out) {
  out.places = line_table(now.source);
  const line_table& lines = out.places;
  for (block& b : out.blocks) lines.place(b.span);
  for (declaration& d : out.declarations) lines.place(d.name);
  for (diagnostic& d : out.diagnostics)
    if (d.token) lines.place(*d.token);
  if (!out.syntax_error) return;
  lines.place(out.syntax_error->unexpected);
  if (out.syntax_error->shifted) lines.place(*out.syntax_error->shifted);
}

// The lists grew by doubling; a host keeps the description (an editor's
// document as long as it is open, compiled again at each change), so a
// list is made to size, as the room past its end may lie in memory used
// before. But not a large one: a copy to size would hold both at once, at
// the compile's peak, and a block that large is mapped for it alone, where
// the room never written holds no memory.
template <typename List>
void fit(List& list) {
  constexpr std::size_t large = std::size_t{8} << 20;
  if (list.capacity() * sizeof(typename List::value_type) < large) list.shrink_to_fit();
}

}  // namespace

void finish_recording() {
  if (!active) return;
  program_description& out = *now.out;
  if (!now.uses_kept) out.uses.clear();  // the last one only: none is the description's
  order_lines(out);
  close_blocks(out);
  list_declarations(out);
  place_all(out);
  std::vector<source_bytes>& long_tokens = out.long_tokens;  // a token's lines share its end
  std::sort(long_tokens.begin(), long_tokens.end(),
            [](const source_bytes& a, const source_bytes& b) { return a.begin < b.begin; });
  long_tokens.erase(std::unique(long_tokens.begin(), long_tokens.end(),
                                [](const source_bytes& a, const source_bytes& b) { return a.begin == b.begin; }),
                    long_tokens.end());
  fit(out.lines);
  fit(out.uses);
  fit(out.operators);
  fit(out.declarations);
  stop_recording();
}

void stop_recording() {
  active = false;
  now = recording{};
}
