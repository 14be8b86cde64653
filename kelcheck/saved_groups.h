// --save DIR: a folder per group of failures, group-1 for the largest,
// holding source.kel (the program first found), reduced.kel (its shrunk
// form), expected.stdout, expected.stderr, expected.status and the same
// got.* of the candidate for the shrunk one, and report.txt (the group's
// part of the text report). DIR is new or an empty folder, so that
// nothing already there is replaced.
#pragma once

#include <string>

#include "kelcheck/check.h"

// Whether DIR may be saved into: it does not exist, or is an empty folder.
bool save_folder_usable(const std::string& dir);

// False, with errno saying why, when a folder or file could not be made.
bool save_groups(const std::string& dir, const check_result& result);
