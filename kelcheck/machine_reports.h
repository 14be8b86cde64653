// The reports for programs: JSON (kelcheck's own), JUnit XML (a test
// case per area) and the results.json of the course platform (a test per
// area with its score, visibility as chosen). Every text from outside is
// made printable first, so each report is valid UTF-8 and valid JSON or
// XML whatever bytes the candidate wrote.
#pragma once

#include <string>

#include "kelcheck/check.h"
#include "kelcheck/text_report.h"

std::string json_report(const report_heading& heading, const check_result& result);
std::string junit_report(const report_heading& heading, const check_result& result);
std::string gradescope_report(const check_result& result, const std::string& visibility);

// Text for XML: printable, with the five markup characters as entities.
std::string xml_text(std::string_view bytes);
