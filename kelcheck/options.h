// kelcheck's command line:
//   kelcheck [--as kelc|kelc-proc|kelc-basic] [-n COUNT] [--seed S] [-j JOBS] [--timeout SEC]
//            [--strict] [--save DIR] [--json FILE] [--junit FILE] [--gradescope FILE] [--no-shrink]
//            [--visibility WHEN] [SOURCE.kel | FOLDER]... -- COMMAND [ARG...]
//   kelcheck [options] --class FOLDER [SOURCE.kel | FOLDER]...
// Options come first: the first argument that is not one ends them, so a
// source named like an option (./--json=x.kel) is never read as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/compilers.h"

struct check_options {
  const compiler* chosen = nullptr;
  std::string compiler_name = "kelc";
  std::size_t count = 1000;
  std::uint64_t seed = 1;
  unsigned jobs = 1;
  unsigned timeout_seconds = 10;
  bool strict = false;
  bool shrink = true;
  std::optional<std::string> save, json, junit, gradescope, class_folder;
  std::string visibility = "visible";
  std::vector<std::string> operands;  // SOURCE files and FOLDERs
  std::vector<std::string> command;   // COMMAND and its ARGs
  bool help = false, version = false;
};

struct parsed_options {
  check_options options;
  std::string error;  // empty: parsed
};

parsed_options parse_options(int argc, char** argv);

// The usage lines, for the help and after a usage error.
extern const char usage_text[];
