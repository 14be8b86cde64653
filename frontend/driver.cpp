/*
 * Runs one compilation from the command line to an exit status, and can put the global state back
 * for another one. setup_compiler must come before yyparse, which runs the engine of the chosen
 * tables.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/diagnostics.h"
#include "frontend/driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "target/code.h"
#include "target/labels.h"
#include "target/output.h"

int run_compiler(int argc, char** argv) {
  std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (argc < 2) {
    write_diagnostic(name + " needs a kel sourcecode as parameter\n");
    return 1;
  }
  // A source that cannot be opened is read from standard input instead.
  yyin = std::fopen(argv[1], "r");
  setup_compiler();
  int result = yyparse();
  // Both failure results of yyparse, 1 and 2, become status 1, since 2 is returned below for
  // output that cannot be written.
  int status = result == 0 ? 0 : 1;
  if (yynerrs != 0) {
    std::string count = " ";
    count += std::to_string(yynerrs);
    count += " syntactic errors occured\n";
    write_diagnostic(count);
  }
  // The flush runs after a failed parse too, so a write error replaces status 1 with 2.
  if (!output_flush()) {
    write_diagnostic(name + ": write error: " + std::strerror(output_error()) + "\n");
    return 2;
  }
  return status;
}

void reset_compiler() {
  scanner_reset();
  reset_output();
  code_reset();
  jumplabel_counter = 1;
  reset_translation();
  yychar = -2;
  yynerrs = 0;
}
