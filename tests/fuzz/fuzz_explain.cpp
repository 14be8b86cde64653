// libFuzzer entry point for kelrun --explain: compiles each input with each
// compiler twice in process, plainly and explained, and traps unless the
// explanation tells the plain compile's story: the same status, the
// program it writes as its write lines, the diagnostics as its message
// lines, its stack always the engine's, and an end line with the status.
// The names view and the playground's JSON run too, for their own faults.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "describe/describe.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"
#include "explain/steps_text.h"

namespace {

std::string without_newlines(std::string text) {
  std::erase(text, '\n');
  return text;
}

std::string explain(const compiler& c, trace_view view, std::string_view source, int& status) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  steps_text sink(view, out);
  status = explain_compile(c, source, false, sink);
  std::fclose(out);
  std::string explained(text, size);
  std::free(text);
  return explained;
}

// The explanation's lines as they were before it broke the long ones to
// fit: a line goes on in lines indented four more than it (at most 40),
// its blank at the break left out.
std::string unbroken(const std::string& explained) {
  std::istringstream lines(explained);
  std::string joined, line, more;
  bool any = false;
  while (std::getline(lines, line)) {
    if (any && !more.empty() && line.starts_with(more)) {
      joined += ' ' + line.substr(more.size());
      continue;
    }
    if (any) joined += '\n';
    std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    more.assign(std::min<std::size_t>(indent + 4, 40), ' ');
    joined += line;
    any = true;
  }
  return any ? joined + '\n' : joined;
}

// What the plain run shows is what the explanation says it showed.
const char* broken(const described_program& plain, const std::string& explained, int status) {
  if (status != plain.status) return "another status";
  std::istringstream lines(unbroken(explained));
  std::string out, err, line, last;
  while (std::getline(lines, line)) {
    if (line.starts_with("  write   ")) out += line.substr(10) + "\n";
    if (line.starts_with("  message ")) err += line.substr(10);
    if (line.starts_with("  internal")) return "a stack that is not the engine's";
    last = line;
  }
  std::string plain_out;
  std::istringstream written(plain.text);
  while (std::getline(written, line)) plain_out += (line.starts_with("\t") ? line.substr(1) : line) + "\n";
  if (out != plain_out) return "another program";
  std::string plain_err = without_newlines(plain.diagnostics);
  for (std::size_t at = 0; (at = err.find("\\n", at)) != std::string::npos;) err.erase(at, 2);
  if (err != plain_err) return "other diagnostics";
  if (last != "end     status " + std::to_string(status)) return "no end line";
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const compiler* chosen : all_compilers) {
    const compiler& c = *chosen;
    const char* name = c.name;
    described_program plain = describe(c, source);
    int status = 0;
    std::string explained = explain(c, trace_view::steps, source, status);
    if (const char* what = broken(plain, explained, status)) {
      std::fprintf(stderr, "%s --explain: %s\n", name, what);
      __builtin_trap();
    }
    explain(c, trace_view::names, source, status);
    if (explain_json(c, source).empty()) __builtin_trap();
  }
  return 0;
}
