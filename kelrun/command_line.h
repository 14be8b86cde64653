// kelrun's command line, read once for every mode: a plain run, --test,
// and the views --explain and --automaton.
//
// The options come first and end at the first operand or at "--": what
// follows SOURCE is NAME=VALUE, and with --test every argument after the
// first source is a source, so that a file named "--junit=x.kel" is
// graded, not taken for an option. An option's value follows it as the
// next argument or after '=' ("-j" also joined, -j4). The options seen
// before the first operand choose the mode: a view if they ask for one,
// else the usage of --test if they name it, else that of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/compilers.h"
#include "kelvm/run_options.h"

enum class view { none, steps, names, json, automaton, automaton_dot };

// What --explain or --automaton asks for.
struct explain_request {
  view shown = view::none;
  const compiler* chosen = &kelc_compiler;
  const char* source = nullptr;
};

struct command {
  bool explain = false;  // a view instead of a run: `view` says which
  explain_request view;
  const compiler* chosen = &kelc_compiler;
  bool basic = false;  // chosen is kelc-basic: no header, the main block's variables shown
  bool listing = false;
  bool warn = true;  // the grouping warnings (kelrun/grouping_warnings.h)
  std::string map;   // where --map writes the description; empty: nowhere
  run_options options;
  std::string source;
  std::vector<std::string> settings;
  // --test and the options that go with it
  std::optional<std::string> cases;
  std::optional<unsigned> jobs;
  std::optional<std::uint64_t> max_memory;  // MiB
  bool json = false;
  std::string junit;
  std::vector<std::string> operands;
};

bool automaton_view(view v);

// Returns -1 to go on, else the exit status (after --help, --version or
// a usage error, which it reports).
int read_command(int argc, char** argv, command& cmd);
