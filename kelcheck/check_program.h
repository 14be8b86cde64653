// One program kelcheck runs the candidate on, and what the reference did
// with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "describe/describe.h"

// How the candidate is started on the program. The driver's cases are the
// command lines that the driver answers by itself.
enum class driver_case : std::uint8_t {
  none,             // COMMAND ARG... prog.kel
  no_argument,      // COMMAND ARG...
  missing_file,     // COMMAND ARG... prog.kel, no such file: the program on standard input
  folder,           // COMMAND ARG... prog.kel, a folder
  extra_arguments,  // COMMAND ARG... prog.kel other.kel
};

// The choices the language leaves to each compiler that a program touches,
// from the reference's own record of its compile. A difference that one of
// them can explain is an open point, not a fault, unless --strict.
struct open_points {
  bool refused_name = false;   // a name refused with a message: the text it leaves in the code
  bool high_byte = false;      // a byte of 128 to 255
  bool wide_constant = false;  // a number beyond 2147483647
  bool any() const { return refused_name || high_byte || wide_constant; }
};

// What a teacher grades and a student fixes, by what the program exercises.
enum class area : std::uint8_t { scanner, grammar, names, code, driver, limits };
constexpr int area_count = 6;
const char* area_name(area a);

struct expected_result {
  std::string source;  // the program, for the tokens the record places in it
  std::string out, err;
  int status = 0;
  // The reference's record; used only when `matches`. Held apart, and
  // given up after the comparison: even empty, a description holds memory.
  std::shared_ptr<const described_program> described;
  bool matches = false;  // its text and messages are exactly `out` and `err`
  open_points touched;
  // The starts of the lines of `out` that a refused name or a wide
  // constant made: a stdout difference is an open point only there.
  std::vector<std::uint64_t> open_lines;
  ::area area = area::code;
  // For the case without a source: the usage message begins with the name
  // the candidate was started as, this many bytes. A candidate may give
  // itself another (an interpreted one names its script), so any name on
  // that line is taken.
  std::size_t usage_name = 0;
};

struct check_program {
  std::string source;
  std::string purpose;  // what it was made to reach, or the file it was read from
  driver_case how = driver_case::none;
  expected_result expected;
};
