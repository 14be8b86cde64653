/*
 * Runs the kelc-proc compiler on the command line, returning the driver's result.
 */
#include "driver/compilers.h"

int main(int argc, char** argv) { return run_compiler(kelc_proc_compiler, argc, argv); }
