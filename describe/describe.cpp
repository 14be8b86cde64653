/*
 * Runs one whole compile in memory through the compilers' global state. Both entry points go
 * through compile, which resets that state, directs recording and output into the result, selects
 * the tables, parses, and then lets the listener and the code reader look before the state is
 * reset again. The order matters, since the setup calls must follow the reset and precede yyparse.
 */
#include "describe/describe.h"

#include "assembly/output.h"
#include "describe/code_lines.h"
#include "describe/compile_listener.h"
#include "describe/recorder.h"
#include "frontend/diagnostics.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "translation/name_table.h"

namespace {

// Puts the compilers' global state back as at start when it goes, however
// the compile ended.
struct clean_slate {
  clean_slate() { reset_compiler(); }
  ~clean_slate() {
    stop_recording();
    reset_compiler();
  }
  clean_slate(const clean_slate&) = delete;
  clean_slate& operator=(const clean_slate&) = delete;
};

}  // namespace

namespace {

// As run_compiler does (driver/driver.cpp), from memory into memory.
described_program compile(const compiler& chosen, std::string_view source, diagnostics_kept kept,
                          code_line_reader* code, text_kept text, description_part part) {
  // Declared before slate, so that it is still alive when slate's destructor stops the recording
  // that was given references into it.
  described_program result;
  clean_slate slate;
  start_recording(result.description, result.diagnostics, source, chosen.tables == kelc_basic_compiler.tables,
                  kept == diagnostics_kept::all, part);
  if (text == text_kept::none) leave_program_text_out();
  output_to_text(&result.text);
  scan_text(source);
  set_translation(*chosen.tables);
  use_name_table(*chosen.names);
  // Any nonzero result of yyparse becomes 1, so an exhausted stack (2) reports the same status as
  // a syntax error (1).
  result.status = yyparse() == 0 ? 0 : 1;
  record_no_token();
  if (yynerrs != 0) report_syntax_error_count(yynerrs);
  output_flush();
  compile_events().finished(result.status);
  // Must run before slate goes out of scope, because the records it reads belong to the state
  // reset there.
  if (code != nullptr) read_code_lines(*code);
  finish_recording();
  return result;
}

}  // namespace

described_program describe(const compiler& chosen, std::string_view source, diagnostics_kept kept,
                           code_line_reader* code, text_kept text) {
  return compile(chosen, source, kept, code, text, description_part::whole);
}

described_program describe_part(const compiler& chosen, std::string_view source, description_part part,
                                text_kept text) {
  return compile(chosen, source, diagnostics_kept::all, nullptr, text, part);
}
