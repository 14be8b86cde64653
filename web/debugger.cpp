// The machine behind the page's debugger: one program loaded at a time and
// driven from script. Every call answers with the machine's state as JSON;
// values are decimal strings, which script numbers could not hold exactly.
#include <emscripten/emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvm/machine.h"
#include "kelvm/program.h"
#include "kelvm/run_options.h"
#include "kelvm/run_session.h"

namespace {

std::optional<program> code;
std::unique_ptr<machine> vm;
std::string answer;  // the last answer, valid until the next call

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

template <typename Values>
std::string value_list(const Values& values) {
  std::string out = "[";
  for (std::int64_t v : values) out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(v) + "\"";
  return out + "]";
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

std::string frames() {
  std::string out = "[";
  for (std::size_t i = 0; i < vm->frame_count(); ++i) {
    frame_view f = vm->frame(i);
    if (i > 0) out += ",";
    out += "{\"entry_line\":" + std::to_string(i == 0 ? 0 : code->line_of(f.entry_pc)) +
           ",\"return_line\":" + std::to_string(i == 0 ? 0 : code->line_of(f.return_pc)) +
           ",\"depth\":" + std::to_string(f.depth) + ",\"variables\":" + value_list(f.variables) + "}";
  }
  return out + "]";
}

const char* state() {
  bool at_instruction = vm->pc() < code->size();
  answer = std::string("{\"status\":\"") + status_name(vm->status()) +
           "\",\"line\":" + std::to_string(at_instruction ? vm->line() : 0) +
           ",\"steps\":" + std::to_string(vm->steps()) +
           ",\"instruction\":" + quoted(at_instruction ? code->text_of(vm->pc()) : "") +
           ",\"error\":" + quoted(vm->error_message()) + ",\"stack\":" + value_list(vm->stack()) +
           ",\"frames\":" + frames() + ",\"main\":" + value_list(vm->main_block_variables()) + "}";
  return answer.c_str();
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

const char* failure(std::uint32_t line, std::string_view message) {
  vm.reset();
  answer = "{\"status\":\"load_error\",\"line\":" + std::to_string(line) + ",\"error\":" + quoted(message) + "}";
  return answer.c_str();
}

}  // namespace

extern "C" {

// Loads `length` bytes of assembly and starts a machine on it, with the
// header variables set from `values` (decimal integers separated by blanks)
// as kelvm sets them. A step limit of 0 means none.
EMSCRIPTEN_KEEPALIVE const char* debugger_load(const char* text, std::uint32_t length, const char* values,
                                               double max_steps) {
  vm.reset();
  load_result loaded = load_program(std::string_view(text, length), {.keep_text = true});
  if (!loaded.loaded) return failure(loaded.error.line, loaded.error.message);
  code.emplace(std::move(*loaded.loaded));
  std::vector<std::int64_t> given;
  std::string bad;
  if (!parse_values(values, given, bad)) return failure(0, not_a_value("VALUE '" + bad + "'"));
  machine_limits limits;
  if (max_steps > 0) limits.max_steps = static_cast<std::uint64_t>(max_steps);
  vm = start_machine(*code, limits, given);
  return state();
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

EMSCRIPTEN_KEEPALIVE const char* debugger_run() {
  if (!vm) return answer.c_str();
  if (vm->status() == machine_status::running) vm->run();
  return state();
}

}  // extern "C"
