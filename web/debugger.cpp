// The machine behind the page's debugger: one program loaded at a time and
// driven from script. Every call answers with the machine's state as JSON;
// values are decimal strings, which script numbers could not hold exactly.
//
// A program loaded from its source (debugger_load_source) is also seen in
// source terms through the description its compile made (describe/): the
// state then names each frame and its variables, gives the token of the
// next instruction, and on a stop the report in kelrun's words; and it can
// be stepped by source lines. debugger_describe answers with a compile's
// description alone, for the page's editor: the page lists and marks the
// diagnostics by the kind and line each carries there; debugger_messages
// adds, for that compile, what kelrun writes around them: each
// diagnostic's entry in the index of messages, the notes under a syntax
// error and the grouping warnings. A state that stopped at a runtime error
// or the step limit, and a program the machine refuses to load, carry the
// entry of that message too.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"
#include "describe/description_json.h"
#include "describe/grouping.h"
#include "describe/program_view.h"
#include "describe/source_step.h"
#include "describe/stop_report.h"
#include "explain/syntax_note.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "messages/message_index.h"

namespace {

std::optional<program> code;
std::unique_ptr<machine> vm;
std::string answer;  // the last answer, valid until the next call

// For a program loaded from its source: the source, its compile and the
// view of the loaded program through it. The name is the one the page
// gives the source when it compiles it.
constexpr std::string_view source_name = "program.kel";
std::string source;
described_program described;
const compiler* described_by = nullptr;
std::optional<program_view> view;

// Steps one call of line stepping may take before it answers, still
// running: a bound for a machine without a step limit.
constexpr std::uint64_t line_step_budget = 50'000'000;

using json = nlohmann::ordered_json;

// The answer as text. Source bytes that are not UTF-8 (in a name, an
// instruction's text, a message) become U+FFFD, as script would read them.
const char* answer_with(const json& value) {
  answer = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return answer.c_str();
}

template <typename Values>
json value_list(const Values& values) {
  json out = json::array();
  for (std::int64_t v : values) out.push_back(std::to_string(v));
  return out;
}

const char* status_name(machine_status status) {
  switch (status) {
    case machine_status::running: return "running";
    case machine_status::halted: return "halted";
    case machine_status::runtime_error: return "runtime_error";
    case machine_status::step_limit: return "step_limit";
  }
  return "";
}

// [line, column, end_line, end_column, begin, end], as the description's
// JSON writes a span; null for none.
json span_json(const std::optional<source_span>& s) {
  if (!s) return nullptr;
  return json::array({s->line, s->column, s->end_line, s->end_column, s->begin, s->end});
}

// A frame's name, its variables' names and the token of the call that made
// it, from the description.
void add_source_terms(json& frame, std::size_t i) {
  if (!view) return;
  json names = json::array();
  for (std::string_view name : view->variable_names(view->block_of(*vm, i))) names.push_back(name);
  std::optional<source_span> call;
  if (i > 1) call = view->token_of(vm->frame(i).return_pc - 1);
  frame["name"] = view->frame_name(*vm, i);
  frame["names"] = std::move(names);
  frame["call"] = span_json(call);
}

json frames() {
  json out = json::array();
  for (std::size_t i = 0; i < vm->frame_count(); ++i) {
    frame_view f = vm->frame(i);
    json frame = {{"entry_line", i == 0 ? 0 : code->line_of(f.entry_pc)},
                  {"return_line", i == 0 ? 0 : code->line_of(f.return_pc)},
                  {"depth", f.depth},
                  {"variables", value_list(f.variables)}};
    add_source_terms(frame, i);
    out.push_back(std::move(frame));
  }
  return out;
}

// The token of the next instruction and, after a stop, kelrun's report.
void add_source_terms(json& out) {
  if (!view) return;
  bool stopped = vm->status() == machine_status::runtime_error || vm->status() == machine_status::step_limit;
  out["token"] = span_json(view->token_of(vm->pc()));
  out["report"] = stopped ? stop_report(*vm, *view) : "";
}

// The entry in the index of messages of what stopped the machine: "code"
// its identifier, "entry" its text as kelrun --why prints it; nothing while
// it runs or after a halt.
void add_entry(json& out, const message_entry* entry) {
  if (entry == nullptr) return;
  out["code"] = entry->id;
  out["entry"] = entry_text(*entry);
}

const message_entry* stop_entry() {
  if (vm->status() == machine_status::runtime_error) return message_entry_of(vm->error_kind());
  return vm->status() == machine_status::step_limit ? message_entry_named("step-limit") : nullptr;
}

const char* state() {
  bool at_instruction = vm->pc() < code->size();
  json out = {{"status", status_name(vm->status())},
              {"line", at_instruction ? vm->line() : 0},
              {"steps", vm->steps()},
              {"instruction", at_instruction ? std::string(code->text_of(vm->pc())) : ""},
              {"error", vm->error_message()},
              {"stack", value_list(vm->stack())},
              {"frames", frames()},
              {"main", value_list(vm->main_block_variables())}};
  add_source_terms(out);
  add_entry(out, stop_entry());
  return answer_with(out);
}

// Values separated by blanks; false with the first bad one in `bad`.
bool parse_values(std::string_view rest, std::vector<std::int64_t>& values, std::string& bad) {
  while (!rest.empty()) {
    std::size_t blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    std::int64_t value;
    if (word.empty()) continue;
    if (!parse_value(word, value)) {
      bad = word;
      return false;
    }
    values.push_back(value);
  }
  return true;
}

// A program the machine does not start: the loader's error (`kind`, with
// its entry) or a bad VALUE (no kind).
const char* failure(std::uint32_t line, std::string_view message, load_error_kind kind = load_error_kind::none) {
  vm.reset();
  view.reset();
  json out = {{"status", "load_error"}, {"line", line}, {"error", message}};
  if (kind != load_error_kind::none) add_entry(out, message_entry_of(kind));
  return answer_with(out);
}

}  // namespace

extern "C" {

// Loads `length` bytes of assembly and starts a machine on it, with the
// header variables set from `values` (decimal integers separated by blanks)
// as kelvm sets them. A step limit of 0 means none.
EMSCRIPTEN_KEEPALIVE const char* debugger_load(const char* text, std::uint32_t length, const char* values,
                                               double max_steps) {
  vm.reset();
  view.reset();
  load_result loaded = load_program(std::string_view(text, length), {.keep_text = true});
  if (!loaded.loaded) return failure(loaded.error.line, loaded.error.message, loaded.error.kind);
  code.emplace(std::move(*loaded.loaded));
  std::vector<std::int64_t> given;
  std::string bad;
  if (!parse_values(values, given, bad)) return failure(0, not_a_value("VALUE '" + bad + "'"));
  machine_limits limits;
  if (max_steps > 0) limits.max_steps = static_cast<std::uint64_t>(max_steps);
  vm = start_machine(*code, limits, given);
  if (!described.text.empty() && described.text == std::string_view(text, length))
    view.emplace(source_name, source, described.description, *code);
  return state();
}

// Compiles `length` bytes of source with the compiler `name` names ("kelc",
// "kelc-proc", "kelc-basic") exactly as that compiler does, and answers with the
// description as JSON (describe/description_json.h). The compile is kept
// for the next debugger_load_source.
EMSCRIPTEN_KEEPALIVE const char* debugger_describe(const char* name, const char* text, std::uint32_t length) {
  view.reset();
  vm.reset();
  const compiler* chosen = compiler_named(name);
  source.assign(text, length);
  described = chosen ? describe(*chosen, source) : described_program{};
  described_by = chosen;
  answer = description_json(described, chosen ? chosen->name : "", source);
  return answer.c_str();
}

// What kelrun writes around the last described compile's messages, as
// JSON: {"codes": [the identifier of each diagnostic's entry, in the
// description's order], "entries": {identifier: the entry as kelrun --why
// prints it}, "notes": [[line, column, text]] under its syntax error,
// "warnings": [[line, column, text]] of the grouping}.
EMSCRIPTEN_KEEPALIVE const char* debugger_messages() {
  json codes = json::array();
  json entries = json::object();
  for (const diagnostic& d : described.description.diagnostics) {
    const message_entry* entry = message_entry_of(d.kind);
    codes.push_back(entry ? entry->id : "");
    if (entry && !entries.contains(entry->id)) entries[entry->id] = entry_text(*entry);
  }
  json notes = json::array();
  if (described_by && described.description.syntax_error)
    for (const syntax_note& note : syntax_notes(*described_by, *described.description.syntax_error, source))
      notes.push_back(json::array({note.at.line, note.at.column, note.text}));
  json warnings = json::array();
  for (const grouping_trap& t : grouping_traps(described.description, source))
    warnings.push_back(json::array({t.expression.line, t.expression.column, trap_words(t, source)}));
  return answer_with({{"codes", codes}, {"entries", entries}, {"notes", notes}, {"warnings", warnings}});
}

// As debugger_load, of the program text the source compiles to, seen in
// source terms. A source that does not compile gives the machine an empty
// program, which it refuses to load.
EMSCRIPTEN_KEEPALIVE const char* debugger_load_source(const char* name, const char* text, std::uint32_t length,
                                                      const char* values, double max_steps) {
  debugger_describe(name, text, length);
  std::string program_text = described.text;
  return debugger_load(program_text.data(), static_cast<std::uint32_t>(program_text.size()), values, max_steps);
}

// After a failed load there is no machine: the calls below repeat the failure.
EMSCRIPTEN_KEEPALIVE const char* debugger_step() {
  if (!vm) return answer.c_str();
  if (vm->status() == machine_status::running) vm->step();
  return state();
}

// Runs until the next instruction is the first one on `line` or after it.
EMSCRIPTEN_KEEPALIVE const char* debugger_run_to_line(std::uint32_t line) {
  if (!vm) return answer.c_str();
  if (vm->status() == machine_status::running) vm->run_to(code->pc_at_or_after_line(line));
  return state();
}

// Steps by source lines (describe/source_step.h): 0 into, 1 over, 2 out.
// Without a source, one instruction.
//
// A loaded machine waits on the program's own first instruction, the call
// of the main block, which no source line became. Stepping over it would
// run the whole program, so from there "over" goes into the call: to the
// first instruction a source line became, where a debugger's first step
// stops.
EMSCRIPTEN_KEEPALIVE const char* debugger_step_line(int kind) {
  if (!vm) return answer.c_str();
  if (!view) return debugger_step();
  auto step = static_cast<line_step>(std::clamp(kind, 0, 2));
  if (step == line_step::over && !view->token_of(vm->pc())) step = line_step::into;
  if (vm->status() == machine_status::running) step_by_line(*vm, *view, step, line_step_budget);
  return state();
}

EMSCRIPTEN_KEEPALIVE const char* debugger_run_to_source_line(std::uint32_t line) {
  if (!vm) return answer.c_str();
  if (view && vm->status() == machine_status::running) run_to_source_line(*vm, *view, line, line_step_budget);
  return state();
}

EMSCRIPTEN_KEEPALIVE const char* debugger_run() {
  if (!vm) return answer.c_str();
  if (vm->status() == machine_status::running) vm->run();
  return state();
}

}  // extern "C"
