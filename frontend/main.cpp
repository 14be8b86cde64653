/*
 * Hands the command line to run_compiler and exits with its status.
 */
#include "frontend/driver.h"

int main(int argc, char** argv) { return run_compiler(argc, argv); }
