// kelrun's usage lines, each written once: the usage error of each mode
// shows its own, and --help shows them all, the line of --test wrapped.
#pragma once

#include "kelvm/run_options.h"

// Macros and not constants, because the compiler joins adjacent string literals but not arrays.
// Each must therefore expand to nothing but string literals, with no comma or semicolon, or the
// texts built from it below no longer compile.
#define KELRUN_RUN_SYNOPSIS                                                                                   \
  "[--proc | --basic] [--trace] [--max-steps N] [--max-depth N] [--map=FILE] [--listing] [--no-warn] SOURCE " \
  "[NAME=VALUE ...]"
// The synopsis of --test is in two parts so that the help can break the line between them, while
// test_usage joins them with a blank.
#define KELRUN_TEST_SYNOPSIS \
  "--test CASES [--proc | --basic] [--max-steps N] [--max-depth N] [--max-memory MIB] [-j JOBS]"
#define KELRUN_TEST_OUTPUTS "[--json | --junit FILE] SOURCE..."
#define KELRUN_EXPLAIN_SYNOPSIS \
  "[--proc | --basic] --explain[=names|=json] SOURCE | --automaton | --automaton=dot [SOURCE]"

// The three usage texts have no line feed at the end, unlike the help, which ends with one.
inline constexpr char run_usage[] = "usage: kelrun " KELRUN_RUN_SYNOPSIS;
inline constexpr char test_usage[] = "usage: kelrun " KELRUN_TEST_SYNOPSIS " " KELRUN_TEST_OUTPUTS;
inline constexpr char explain_usage[] = "usage: kelrun " KELRUN_EXPLAIN_SYNOPSIS;

// One literal joined from the macros and the text between them. Continuation lines are indented by
// hand: seven blanks put `kelrun` under the one after `usage: `, and fourteen put the second part
// of --test under the first. KELVM_RUN_OPTIONS_HELP is spliced in the same way and must be a
// string literal too. The line for --why is spelled out here and again in kelrun/why_command.cpp,
// so a change to it belongs in both places. The defaults quoted, such as 1000000 steps, are plain
// text that does not follow a change of the values used.
inline constexpr char help[] =
    "usage: kelrun " KELRUN_RUN_SYNOPSIS
    "\n"
    "       kelrun " KELRUN_TEST_SYNOPSIS
    "\n"
    "              " KELRUN_TEST_OUTPUTS
    "\n"
    "       kelrun " KELRUN_EXPLAIN_SYNOPSIS
    "\n"
    "       kelrun --why ID\n"
    "Compiles a kel source as kelc does (kelc-proc with --proc, kelc-basic with\n"
    "--basic) and runs it. NAME=VALUE sets a header variable; after a halt each\n"
    "header variable is written as 'name = value' (for --basic: the main block's\n"
    "variables). SOURCE - is standard input. Options come before SOURCE; an\n"
    "option's value may follow it as the next argument or after '='.\n"
    "\n"
    "  --proc           compile as kelc-proc\n"
    "  --basic          compile as kelc-basic\n"
    "  --map=FILE       write the description of the compiled program to FILE (JSON)\n"
    "  --listing        write the compiled program with its source lines; run nothing\n"
    "  --no-warn        no warnings about operators that group other than arithmetic\n"
    "  --explain[=names|=json] instead of a run: the compile step by step (the name\n"
    "                   tables; the steps as JSON, each with its changes)\n"
    "  --automaton[=dot] instead of a run: the automaton of the compiler's grammar (with =dot\n"
    "                   and SOURCE: the states the compile of SOURCE passed through)\n"
    "  --why ID         instead of a run: the entry of message ID in kel-messages(7)\n" KELVM_RUN_OPTIONS_HELP
    "\n"
    "With --test, each SOURCE is compiled once and run on every case of the file\n"
    "CASES ('a=1 b=2 -> g=1', '-> runtime error', '-> runtime error MULT overflows',\n"
    "'-> step limit'; see kelrun(1)). Every argument after the first SOURCE is a\n"
    "source:\n"
    "\n"
    "  --test CASES     a line for each source and each failed case, then a summary\n"
    "  -j JOBS          sources tested at once (default: the number of processors)\n"
    "  --json           one JSON object for each source instead\n"
    "  --junit FILE     a JUnit XML report in FILE as well\n"
    "  --max-steps N    the step limit of a case (default 1000000)\n"
    "  --max-memory MIB the memory of one source's test, compile and runs (default 256)\n"
    "\n"
    "Exit status: 0 halted, 1 runtime error, 2 usage error or a source that cannot be\n"
    "read, 3 step limit, 4 not run: the compiler reported errors or the program\n"
    "cannot run. With --test: 0 every case passed, 1 a case failed, 2 usage error\n"
    "or a bad CASES file.\n";
