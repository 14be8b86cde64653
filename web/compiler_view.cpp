// The compilers at work, for the page's compiler view: a compile step by
// step and the automaton of a compiler's grammar, both as JSON, from the
// same code as kelrun --explain and --automaton (explain/). The compile
// runs from memory, so no fatal condition can end the module, and each
// call starts from a clean state: one module serves every call.
#include <emscripten/emscripten.h>

#include <map>
#include <string>
#include <string_view>

#include "driver/compilers.h"
#include "explain/automaton.h"
#include "explain/automaton_json.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"

namespace {

std::string answer;  // the last answer, valid until the next call

std::string title(const compiler& c) { return std::string(c.name) + "'s grammar"; }

}  // namespace

extern "C" {

// The steps of compiling the `length` bytes at `source` with the compiler
// `name` names ("kelc", "kelc-proc", "kelc-basic"): {"status", "steps":
// [...]}, each step as explain/steps_json.h lays it out; null for another
// name.
EMSCRIPTEN_KEEPALIVE const char* explain_steps(const char* name, const char* source, std::uint32_t length) {
  const compiler* c = compiler_named(name);
  if (c == nullptr) return nullptr;
  answer = explain_json(*c, std::string_view(source, length));
  return answer.c_str();
}

// The automaton of the compiler's grammar: {"header": [lines], "states":
// [[lines], ...]}, its report's lines (explain/automaton_report.h).
EMSCRIPTEN_KEEPALIVE const char* explain_automaton(const char* name) {
  static std::map<std::string, std::string> made;  // by compiler: the grammar does not change
  const compiler* c = compiler_named(name);
  if (c == nullptr) return nullptr;
  std::string& json = made[c->name];
  if (json.empty()) json = automaton_json(describe_automaton(c->grammar()), title(*c));
  return json.c_str();
}

}  // extern "C"
