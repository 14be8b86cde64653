// --class FOLDER: every executable under FOLDER named like the chosen
// compiler (one per student, in sub-folders) checked on the same programs,
// one line per candidate and a table of areas. Links are not followed, and
// at most 16 folders deep and 100000 entries are looked at.
#pragma once

#include <string>
#include <vector>

// The candidates, in name order.
std::vector<std::string> class_candidates(const std::string& folder, const std::string& name);
