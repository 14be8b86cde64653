/*
 * Runs one compile from opening the source to the exit status. The compiler's tables and names are
 * installed in global state before yyparse() runs, so a second compile in the same process needs
 * reset_compiler() in between.
 */
#include "driver/driver.h"

#include <cstdio>
#include <string_view>

#include "assembly/code.h"
#include "assembly/labels.h"
#include "assembly/output.h"
#include "frontend/diagnostics.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "frontend/symbols.h"
#include "translation/actions.h"

int run_compiler(const compiler& chosen, int argc, char** argv) {
  std::string_view name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (argc < 2) {
    report_usage(name);
    return 1;
  }
  // A source that cannot be opened is read from standard input instead.
  yyin = std::fopen(argv[1], "r");
  set_translation(*chosen.tables);
  use_name_table(*chosen.names);
  int result = yyparse();
  int status = result == 0 ? 0 : 1;
  if (yynerrs != 0) report_syntax_error_count(yynerrs);
  // A failed write outranks the parse result: even a source that parsed without errors then ends
  // with 2.
  if (!output_flush()) {
    report_write_error(name, output_error());
    return 2;
  }
  return status;
}

void reset_compiler() {
  scanner_reset();
  parser_reset();
  reset_output();
  code_reset();
  reset_symbols();
  reset_labels();
  reset_names();
}
