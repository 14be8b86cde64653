// The compilers at work, for the page's compiler view: a compile step by
// step and the automaton of a compiler's grammar, both as JSON, from the
// same code as kelrun --explain and --automaton (explain/). The compile
// runs from memory, so no fatal condition can end the module, and each
// call starts from a clean state: one module serves every call.
#include <emscripten/emscripten.h>

#include <map>
#include <string>
#include <string_view>

#include "explain/automaton.h"
#include "explain/automaton_json.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"

namespace {

std::string answer;  // the last answer, valid until the next call

std::string title(std::string_view compiler) {
  if (compiler == "kelc-basic") return "kelc-basic's grammar";
  return std::string(compiler) + "'s grammar";
}

}  // namespace

extern "C" {

// The steps of compiling the `length` bytes at `source` with `compiler`
// ("kelc", "kelc-proc", "kelc-basic"): {"status", "steps": [...]}, each
// step as explain/steps_json.h lays it out; null for another compiler.
EMSCRIPTEN_KEEPALIVE const char* explain_steps(const char* compiler, const char* source, std::uint32_t length) {
  explained_compiler c = explained_compiler_named(compiler);
  if (c.chosen == nullptr) return nullptr;
  answer = explain_json(c, std::string_view(source, length));
  return answer.c_str();
}

// The automaton of the compiler's grammar: {"header": [lines], "states":
// [[lines], ...]}, its report's lines (explain/automaton_report.h).
EMSCRIPTEN_KEEPALIVE const char* explain_automaton(const char* compiler) {
  static std::map<std::string, std::string> made;  // by compiler: the grammar does not change
  explained_compiler c = explained_compiler_named(compiler);
  if (c.chosen == nullptr) return nullptr;
  std::string& json = made[compiler];
  if (json.empty()) json = automaton_json(describe_automaton(*c.grammar), title(compiler));
  return json.c_str();
}

}  // extern "C"
