/*
 * Holds two fixed tables of small programs that provoke the compiler's semantic messages, and
 * hands out the one that fits the grammar. Which table applies is asked through has_procedures(),
 * because a program with the in/out header would fail at its first token in the basic language and
 * never get as far as a semantic message. Nothing is compiled here: the purposes are only words,
 * and what a program really draws shows when it is run.
 */
#include <string>

#include "describe/describe.h"
#include "generation/covering_programs.h"
#include "generation/language.h"

namespace {

// Plain pointers to literals let the tables be constexpr. They become strings only when copied
// out, and that conversion stops at the first NUL, so a source with a NUL byte cannot be kept in
// this form.
struct sample {
  const char* purpose;
  const char* source;
};

// The language with procedures (kelc and kelc-proc). The same programs go
// to both: where their tables differ, each writes its own messages.
constexpr sample full_samples[] = {
    {"message: not declared, assigned to", "in/out x;\nbegin\n  y := 1\nend.\n"},
    {"message: not declared, read", "in/out x;\nx := y + 1.\n"},
    {"message: not declared, called", "in/out x;\nq().\n"},
    {"message: not a variable, a constant assigned to", "in/out x;\nconst c = 1;\nc := 2.\n"},
    {"message: not a variable, a procedure assigned to", "in/out x;\nproc p;\n  x := 1;\np := 2.\n"},
    {"message: not a variable, a procedure read", "in/out x;\nproc p;\n  x := 1;\nx := p.\n"},
    {"message: not a procedure, a variable called", "in/out x;\nx().\n"},
    {"message: not a procedure, a constant called", "in/out x;\nconst c = 1;\nc().\n"},
    {"message: already declared, a variable twice", "in/out x;\nvar y, y;\nx := y.\n"},
    {"message: already declared, a header name again", "in/out x;\nvar x;\nx := 1.\n"},
    {"message: already declared, a constant and a variable", "in/out x;\nconst c = 1;\nvar c;\nx := c.\n"},
    {"message: already declared, a procedure twice", "in/out x;\nproc p;\n  x := 1;\nproc p;\n  x := 2;\np().\n"},
    {"message: a name declared at several levels (hidden in kelc, already declared in kelc-proc)",
     "in/out x;\nvar a;\nproc p;\n  var a;\n  proc q;\n    var a;\n    a := 3;\n  begin\n    a := 2;\n    q()\n  "
     "end;\nbegin\n  a := 1;\n  p()\nend.\n"},
    {"message: a procedure's names after it ends (gone in kelc, still there in kelc-proc)",
     "in/out x;\nproc p;\n  var t;\n  t := 1;\nbegin\n  p();\n  t := 2\nend.\n"},
    {"message: a procedure called from outside the block that declares it",
     "in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nbegin\n  p();\n  q()\nend.\n"},
    {"message: names used across levels, each level difference",
     "in/out x;\nvar a;\nproc p;\n  var b;\n  proc q;\n    var c;\n    begin\n      c := a + b;\n      b := c;\n"
     "      a := x;\n      q()\n    end;\n  q();\np().\n"},
    {"message: errors on several lines, with comments and blank lines between",
     "in/out x;\n// a line comment\nvar y;\n/* a block\n comment */\n\nbegin\n  z := 1;\n\n  x := w\nend.\n"},
};

// kelc-basic: no header and no procedures.
constexpr sample basic_samples[] = {
    {"message: not declared, assigned to", "var x;\nbegin\n  y := 1\nend.\n"},
    {"message: not declared, read", "var x;\nx := y + 1.\n"},
    {"message: not a variable, a constant assigned to", "const c = 1;\nvar x;\nc := 2.\n"},
    {"message: already declared, a variable twice", "var x, x;\nx := 1.\n"},
    {"message: already declared, a constant twice", "const c = 1, c = 2;\nvar x;\nx := c.\n"},
    {"message: already declared, a constant and a variable", "const c = 1;\nvar c;\nc := 1.\n"},
    {"message: errors on several lines, with comments and blank lines between",
     "var y;\n// a line comment\n/* a block\n comment */\n\nbegin\n  z := 1;\n\n  y := w\nend.\n"},
};

}  // namespace

// Returns a fresh vector in table order, so the caller may change or extend it without touching
// the tables.
std::vector<generated_program> message_programs(const compiler& chosen) {
  std::vector<generated_program> out;
  if (!has_procedures(chosen)) {
    // The fields cross over here: the sample has its purpose first, the generated program its
    // source. Both are text, so a mix-up would compile without a word.
    for (const sample& s : basic_samples) out.push_back({s.source, s.purpose});
  } else {
    for (const sample& s : full_samples) out.push_back({s.source, s.purpose});
  }
  return out;
}
