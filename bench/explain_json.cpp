// kelc-explain-json: the compiler view's steps of a compile as JSON (the
// document the page's module answers with), for timing beside kelrun
// --explain's text of the same compile.
//
//   kelc-explain-json kelc|kelc-proc|kelc-basic SOURCE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/compilers.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelc-explain-json kelc|kelc-proc|kelc-basic SOURCE\n");
    return 2;
  }
  const compiler* c = compiler_named(argv[1]);
  std::ifstream in(argv[2], std::ios::binary);
  if (c == nullptr || !in) {
    std::fprintf(stderr, "kelc-explain-json: no compiler %s or no source %s\n", argv[1], argv[2]);
    return 2;
  }
  std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string json = explain_json(*c, source);
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
