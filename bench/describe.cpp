// kelc-describe: compiles a source through describe() (describe/), for
// setting the cost of a description beside a plain compile.
//
//   kelc-describe [--json] PROGRAM SOURCE
//
// PROGRAM is kelc, kelc-proc or kelc-basic. Reads SOURCE whole, describes
// it, and writes the program text to standard output, or the description
// as JSON (--json); the diagnostics to standard error. Exits with the
// compiler's status.
#include "describe/describe.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "describe/description_json.h"

int main(int argc, char** argv) {
  std::string_view form = argc > 1 && argv[1][0] == '-' ? argv[1] : "";
  int first = form.empty() ? 1 : 2;
  const compiler* chosen = argc == first + 2 ? compiler_named(argv[first]) : nullptr;
  if (chosen == nullptr || (form != "" && form != "--json")) {
    std::fputs("usage: kelc-describe [--json] kelc|kelc-proc|kelc-basic SOURCE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[first + 1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  described_program described = describe(*chosen, source);
  std::fwrite(described.diagnostics.data(), 1, described.diagnostics.size(), stderr);
  std::string out = form == "--json" ? description_json(described, argv[first], source) : described.text;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return described.status;
}
