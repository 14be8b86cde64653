// The three compilers, for programs that run them.
//
// Each is defined in its own folder (kelc/compiler.cpp,
// kelc-proc/compiler.cpp, kelc-basic/compiler.cpp); the library
// kelc_compilers holds all three with the driver, and they link together
// into one executable.
//
// A host program runs one compile in a child process, so that no state of
// one compile reaches the next and a fatal condition (which exits) ends
// only the child:
//
//   pid_t child = fork();
//   if (child == 0) {
//     output_to_descriptor(pipe_fd);  // assembly/output.h; else standard output
//     char* argv[] = {name, source_path, nullptr};
//     _exit(run_compiler(kelc_proc_compiler, 2, argv));
//   }
//
// Diagnostics go to the child's standard error (descriptor 2: redirect it
// with dup2 to capture them). To compile several sources in one process
// instead, call reset_compiler() before each run and close yyin after it.
//
// A tool that offers a choice of compiler walks all_compilers, which is
// the one list of them: a compiler's name, grammar and kind of name table
// are read from its value, never kept beside it.
#pragma once

#include <string_view>

#include "driver/driver.h"

extern const compiler kelc_compiler;
extern const compiler kelc_proc_compiler;
extern const compiler kelc_basic_compiler;

// The three, in the order tools list them.
inline constexpr const compiler* all_compilers[] = {&kelc_compiler, &kelc_proc_compiler, &kelc_basic_compiler};

// The compiler with that name ("kelc", "kelc-proc", "kelc-basic"); null
// for another name.
inline const compiler* compiler_named(std::string_view name) {
  for (const compiler* c : all_compilers)
    if (name == c->name) return c;
  return nullptr;
}
