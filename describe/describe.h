// describe: compiles a source as one of the three compilers does and
// returns, beside the exact program text and diagnostics, a description of
// the program (describe/description.h): which token each line of the
// program text came from, the blocks with their variables and constants,
// every declaration and every use of a name, the operands of every
// operator. kelrun, the playground and editor support read programs in
// source terms through it; the three compiler programs never call it.
//
// Why it is built as it is:
//
// - The compilers know all of it while they translate, and nothing else
//   does exactly: kelc's hiding of outer names, kelc-proc's one table and
//   its level differences, what was declared in a program with errors. So
//   the description is recorded by the translation itself, through hooks
//   (frontend/recording.h, translation/recording.h), not re-derived from
//   the source or the program text.
// - Cost: the compilers as shipped must not pay for it. The hooks are
//   empty inline functions there; this library builds the same compiler
//   sources a second time with KELC_DESCRIBE defined (describe/
//   CMakeLists.txt), where the hooks are defined (describe/recorder.cpp)
//   and each grammar symbol carries its place in the source. A program
//   links either the shipped compilers (kelc_compilers) or this library,
//   never both: the link would fail on the duplicate definitions.
// - The compilers keep their state in globals and end the process on a
//   fatal scanner condition. describe() resets every piece of that state
//   before and after each compile, and scans the source from memory, where
//   no read can fail and no buffer is allocated: none of the fatal
//   conditions can arise, so a host process (the playground, a language
//   server) is never ended by it. The program text and the diagnostics are
//   collected in memory too. Not for use by two threads at once.
// - The program text is built from records that the translation appends,
//   drops and inserts (assembly/code.h); each record is one line. The
//   recorder keeps a list beside them, one entry per record with its
//   token's place, and makes the same appends, drops and insertions, so
//   that the list holds one entry per line of the text in the end. Its cost
//   is linear in the program text.
//
// Places are byte offsets into the source given, with lines and columns
// counted from 1 (columns in bytes); see source_span.
#pragma once

#include <string>
#include <string_view>

#include "describe/description.h"
#include "driver/compilers.h"

struct described_program {
  int status = 0;           // the compiler's exit status: 0 parsed, 1 a syntax error or an exhausted stack
  std::string text;         // the program text, exactly as the compiler writes it on standard output
  std::string diagnostics;  // exactly as it writes them on standard error
  program_description description;
};

// What describe() keeps of the diagnostics: all of them, or none (the
// texts and the description's list of them stay empty; only a listener
// hears them), for a host that passes them on as they come and needs
// nothing else of them: a binary source draws a message per byte, and
// kept they cost more than the source.
enum class diagnostics_kept { all, none };

class code_line_reader;

// Whether describe() writes the program text: a host that loads the
// program from the code records (a code_line_reader) has no use for it,
// and writing it is a good part of a large compile's cost. Left out, the
// text stays empty; everything else is as when it is written.
enum class text_kept { all, none };

// Compiles `source` with `chosen` (kelc_compiler, kelc_proc_compiler or
// kelc_basic_compiler, driver/compilers.h) and describes it; a listener
// chosen (compile_listener.h) hears every step. With `code`, the lines of
// the program it wrote are read into it from the code records as the
// compile ends (describe/code_lines.h), if it wrote one. Throws only
// std::bad_alloc.
described_program describe(const compiler& chosen, std::string_view source,
                           diagnostics_kept kept = diagnostics_kept::all, code_line_reader* code = nullptr,
                           text_kept text = text_kept::all);

// What of the description a compile keeps: all of it; the names (the
// declarations, the blocks and the uses, without the lines of the program
// text, each line's token and production, most of a description's cost,
// nor the operators), for a host that compares what the names resolve to;
// or only what the diagnostics need: the diagnostics, where a syntax
// error stopped the parse, the declarations, the blocks and the operators
// (whose grouping an editor warns about), and no uses either, for a host
// that shows the diagnostics at every change of a text and describes it
// whole only when asked more of it. What is kept is as describe() keeps
// it; the status and diagnostics are the same.
enum class description_part { whole, names, diagnostics };

// The same compile as describe(), keeping `part` of the description.
described_program describe_part(const compiler& chosen, std::string_view source, description_part part,
                                text_kept text = text_kept::all);
