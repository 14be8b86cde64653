// libFuzzer entry point for kelfmt's formatting: any input is formatted
// or left as it is, never a crash; a formatted text holds the same tokens,
// formats to itself, and compiles with the compiler it was read by to the
// same program. A broken promise traps.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kelfmt/format.h"
#include "kelfmt/syntax_tree.h"

namespace {

[[noreturn]] void fail(const char* broken) {
  std::fprintf(stderr, "kelfmt: %s\n", broken);
  __builtin_trap();
}

std::vector<std::string_view> token_texts(const syntax_tree& tree, std::string_view source) {
  std::vector<std::string_view> texts;
  for (const syntax_token& t : tree.tokens) texts.push_back(source.substr(t.begin, t.end - t.begin));
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source(reinterpret_cast<const char*>(data), size);
  format_outcome first = format_source(source);
  if (!first.formatted) return 0;
  const compiler& chosen = compiler_for(source);
  if (&compiler_for(first.text) != &chosen) fail("the formatted text is read by another compiler");
  syntax_tree before = parse_source(chosen, source), after = parse_source(chosen, first.text);
  if (!after.parsed) fail("the formatted text does not parse");
  if (token_texts(before, source) != token_texts(after, first.text)) fail("the tokens changed");
  if (before.compiled.text != after.compiled.text) fail("the program changed");
  format_outcome again = format_source(first.text);
  if (!again.formatted || again.text != first.text) fail("formatting the formatted text changed it");
  return 0;
}
