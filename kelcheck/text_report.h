// The text report: a summary, each group of failures with its explanation
// and its shrunk program, the table of areas and the coverage line; and
// the progress bar shown while the check runs on a terminal.
#pragma once

#include <string>

#include "kelcheck/check.h"

struct report_heading {
  std::string compiler_name;
  std::string command;  // as given, printable
  std::uint64_t seed = 0;
  bool strict = false;
};

std::string text_report(const report_heading& heading, const check_result& result);

// One group's section: its rank, count, area, signature, example,
// explanation and shrunk program.
std::string group_text(const failure_group& g, std::size_t rank, const check_result& result);

// The score of an area: the programs passed (the same, or an open point
// outside --strict) of those in it.
std::string area_score(const area_tally& t);

// "\r[=====     ] 12/100" on standard error; the last one ends the line.
void show_progress(std::size_t done, std::size_t total);
