// libFuzzer entry point for the CASES files of kelrun --test: reads the
// input as one. A file that is taken gives cases in the order of their
// lines, each written back by case_text as a line that reads as the same
// case (a runtime error with the words it names); a file that is refused
// names a line it has. Read in pieces as a pipe delivers it, the file gives
// the same cases or the same error as read whole. A broken promise traps,
// so that the fuzzer keeps the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "grading/cases_file.h"

namespace {

[[noreturn]] void fail(const char* broken) {
  std::fprintf(stderr, "cases file: %s\n", broken);
  __builtin_trap();
}

bool same_pairs(const cases_file& a, pair_range x, const cases_file& b, pair_range y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (a.name(x[i]) != b.name(y[i]) || x[i].value != y[i].value) return false;
  return true;
}

bool same_case(const cases_file& a, const grading_case& x, const cases_file& b, const grading_case& y) {
  return same_pairs(a, a.inputs(x), b, b.inputs(y)) && same_pairs(a, a.results(x), b, b.results(y)) &&
         x.expected == y.expected && a.error_words(x) == b.error_words(y) && a.max_steps(x) == b.max_steps(y);
}

// The text read in pieces whose sizes come from its own bytes.
cases_file read_in_pieces(std::string_view text) {
  cases_reader reader(1000);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t piece = 1 + static_cast<unsigned char>(text[i]) % 7;
    if (!reader.read(text.substr(i, piece))) break;
    i += piece;
  }
  return reader.finish();
}

void check_pieces(std::string_view text, const cases_file& whole) {
  cases_file pieces = read_in_pieces(text);
  if (pieces.error.has_value() != whole.error.has_value()) fail("read in pieces, a different verdict");
  if (whole.error && (pieces.error->line != whole.error->line || pieces.error->message != whole.error->message))
    fail("read in pieces, a different error");
  if (!whole.error && pieces.cases.size() != whole.cases.size()) fail("read in pieces, other cases");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lines = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n') + 1);
  cases_file file = parse_cases(text, 1000);
  check_pieces(text, file);
  if (file.error) {
    if (file.error->message.empty()) fail("an error without a message");
    if (file.error->line > lines) fail("an error past the last line");
    if (file.error->line == 0 && !file.cases.empty()) fail("no cases, yet cases");
    return 0;
  }
  std::uint32_t last = 0;
  for (const grading_case& c : file.cases) {
    if (c.line <= last || c.line > lines) fail("cases out of the order of their lines");
    last = c.line;
    cases_file again = parse_cases(file.case_text(c), file.max_steps(c));
    if (again.error || again.cases.size() != 1 || !same_case(again, again.cases[0], file, c))
      fail("a case that does not read back as itself");
  }
  return 0;
}
