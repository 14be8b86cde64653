// A small stand-in generator: a fixed set of programs that reach the
// common constructs, messages and scanner corners, then seeded variations
// of them (a line removed, doubled or swapped, a token put in, bytes cut),
// so that a count beyond the fixed set still gives distinct programs.
#include "generation/generate.h"

#include <string>

namespace {

// Own random numbers (splitmix64), the same on every machine.
class random_numbers {
 public:
  // Any seed will do, 0 included, because next() adds its constant to the state before mixing.
  explicit random_numbers(std::uint64_t seed) : state_(seed) {}
  // The arithmetic is on unsigned 64-bit values and wraps modulo 2^64, which the language defines,
  // so the sequence depends on the seed alone. Changing a constant or a shift changes each seed's
  // programs.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives a number from 0 to n - 1. For n == 0 it returns 0 without drawing, which avoids a
  // division by zero and leaves the sequence where it was; the caller must still not use that 0 as
  // an index into something empty.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Built once, on the first call. The order matters twice: a small count takes only the first
// entries, and the variations pick their base by index, so an entry added or moved also changes
// what a given seed produces.
const std::vector<generated_program>& full_programs() {
  static const std::vector<generated_program> programs = {
      {"in/out x;\nbegin\n  x := 1\nend.\n", "an assignment"},
      {"in/out x, y;\nvar i;\nbegin\n  i := 0;\n  while i < 10 do\n  begin\n    i := i + 1;\n    x := x * 2\n  end;\n"
       "  if x > y then y := x else y := 0 - x\nend.\n",
       "statement: WHILE expression DO statement; IF with ELSE"},
      {"in/out r;\nconst c = 7, d = 0003;\nvar a, b;\nproc p;\n  var q;\n  proc inner;\n    r := q + a;\n"
       "  begin\n    q := c;\n    inner()\n  end;\nbegin\n  a := d;\n  p()\nend.\n",
       "nested procedures"},
      {"in/out x;\nvar a;\nproc p;\n  var a;\n  a := x;\nbegin\n  a := 2;\n  p();\n  x := a\nend.\n",
       "hiding: a name declared again in a procedure"},
      {"in/out x;\nbegin\n  x := y\nend.\n", "message: not declared"},
      {"in/out x;\nvar x;\nbegin\n  x := 1\nend.\n", "message: already declared"},
      {"in/out x;\nconst c = 1;\nbegin\n  c := x\nend.\n", "message: not a variable"},
      {"in/out x;\nbegin\n  x()\nend.\n", "message: not a procedure"},
      {"in/out x;\nproc p;\n  var z;\n  z := 1;\nbegin\n  z := 2\nend.\n",
       "a name that vanishes when its procedure ends"},
      {"in/out x;\nbegin\n  x := 1 +\nend.\n", "a syntax error in an expression"},
      {"in/out x;\nbegin x := 1 end. x", "an error after the final '.'"},
      {"", "an empty source"},
      {"in/out x;\n// a line comment\n/* a block\ncomment */\nbegin\n  x := 1\nend.\n// at the end",
       "both comment forms"},
      {"in/out x;\nbegin\n  x := 1 # 2\nend.\n", "scanner: a byte that starts no token"},
      {"in/out x;\n/* two\nlines */ begin\n  // one\n  x := y\nend.\n", "comments before a message: its line"},
      {"in/out x;\nbegin\n  x := 1;\n  x := x\nend.\n", "a statement list"},
      {"in/out x;\nbegin\n  x := 1;\n  x := y;\n  z := 2\nend.\n", "two messages"},
      {std::string("in/out x;\nbegin\n  x := 1\0\nend.\n", 27), "scanner: a NUL byte"},
      {"in/out x;\r\nbegin\r\n  x := 1\r\nend.\r\n", "scanner: CR bytes"},
      {"in/out x;\nbegin\n  x := 1 /* \xc3\xa9 */ + 2\nend.\n\xff", "scanner: bytes above 127"},
      {"in/out x;\nbegin\n  x := 99999999999999999999 + 2147483648\nend.\n", "numbers beyond 32 and 64 bits"},
      {"In/Out x;\nBEGIN\n  X := 1\nEnd.\n", "keywords in any case"},
      {"in/out \"x\";\nbegin\n  \"x\" := 1\nend.\n", "'\"' as a blank"},
      {"in/out x;\nbegin\n  x := not 1 = 2 and 3 <> 4 or 5 <= 6 mod 7 - 8 / 9 >= 1\nend.\n", "every operator"},
  };
  return programs;
}

// The counterpart for the grammar without header and procedures: its programs start directly with
// declarations or a statement. The order matters here just as in the full list.
const std::vector<generated_program>& basic_programs() {
  static const std::vector<generated_program> programs = {
      {"var x;\nbegin\n  x := 1\nend.\n", "an assignment"},
      {"const limit = 10, two = 2;\nvar i, total;\nbegin\n  i := 0;\n  while i < limit do\n  begin\n"
       "    if not i = two then total := total + i * two\n    else total := (total - 1) * two > limit;\n"
       "    i := i + 1\n  end\nend.\n",
       "statement: WHILE expression DO statement; IF with ELSE"},
      {"var x;\nbegin\n  x := y\nend.\n", "message: not declared"},
      {"var x, x;\nx := 1.\n", "message: already declared"},
      {"const c = 1;\nc := 2.\n", "message: not a variable"},
      {"var x;\nbegin\n  p()\nend.\n", "a call, which the reduced grammar has not"},
      {"var x;\nx := 1 +.\n", "a syntax error in an expression"},
      {"", "an empty source"},
      {"var x;\n// a line comment\n/* a block\ncomment */\nx := 1.\n// at the end", "both comment forms"},
      {std::string("var x;\nx := 1\0.\n", 15), "scanner: a NUL byte"},
      {"var x;\nx := 1 /* \xc3\xa9 */.\n\xff", "scanner: bytes above 127"},
      {"var x;\nx := 99999999999999999999.\n", "numbers beyond 32 and 64 bits"},
  };
  return programs;
}

// The comment marks stand here one by one, so a variation can open a comment that never closes, or
// close one that was never opened.
const char* const pieces[] = {";",     "begin", "end", ":=",    "x",    "1", "(",  ")",  ".",  "if", "then", "else",
                              "while", "do",    "var", "const", "proc", "+", "\n", "/*", "*/", "//", "y"};

// Each line keeps its newline, and only the last may lack one, so joined() gives back exactly the
// same bytes: "a\nb" becomes "a\n" and "b". An empty text gives no lines at all.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Makes one edit and returns the new text, leaving the base untouched. The line to edit is drawn
// first, then the kind of edit, each of the five being about equally likely.
std::string varied(const std::string& base, random_numbers& random) {
  std::vector<std::string> lines = lines_of(base);
  // An empty text has no line to edit, and lines[at] would reach into an empty vector. This
  // happens for the empty source, and also when an earlier step removed the only line.
  if (lines.empty()) return pieces[random.below(std::size(pieces))];
  std::size_t at = random.below(lines.size());
  switch (random.below(5)) {
    case 0: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
    // The element inserted comes from the same vector; the standard library has to cope with that,
    // so no copy is needed first.
    case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); break;
    case 2: std::swap(lines[at], lines[random.below(lines.size())]); break;
    case 3:
      // The + 1 lets the piece go after the last character as well. The spaces around it keep it
      // from merging with its neighbours into a longer name or number.
      lines[at].insert(random.below(lines[at].size() + 1),
                       std::string(" ") + pieces[random.below(std::size(pieces))] + " ");
      break;
    default:
      // Cuts one to three bytes. erase() stops at the end of the string, so a cut that starts at
      // the last byte takes only that one; when this is the newline, the line runs into the next.
      if (!lines[at].empty()) lines[at].erase(random.below(lines[at].size()), 1 + random.below(3));
      break;
  }
  return joined(lines);
}

}  // namespace

std::vector<generated_program> generate_programs(const compiler& chosen, std::uint64_t seed, std::size_t count) {
  // The list follows the tables of the compiler: those of kelc_basic_compiler select the basic
  // programs, and a compiler with other tables gets the full ones.
  const std::vector<generated_program>& fixed =
      chosen.tables == kelc_basic_compiler.tables ? basic_programs() : full_programs();
  std::vector<generated_program> programs;
  // The fixed programs come first and do not depend on the seed. With a count smaller than the
  // list only its beginning is returned, and a count of 0 gives nothing.
  for (std::size_t i = 0; i < fixed.size() && programs.size() < count; ++i) programs.push_back(fixed[i]);
  random_numbers random(seed);
  while (programs.size() < count) {
    // Each variation starts from a fixed program, not from the variation before it, so edits do
    // not pile up and the sources stay close to something meaningful.
    const generated_program& base = fixed[random.below(fixed.size())];
    generated_program program{base.source, "a variation of: " + base.purpose};
    // One to three edits. The number is drawn once, when the loop starts, and each edit works on
    // the result of the one before.
    for (std::size_t steps = 1 + random.below(3); steps > 0; --steps) program.source = varied(program.source, random);
    programs.push_back(std::move(program));
  }
  return programs;
}
