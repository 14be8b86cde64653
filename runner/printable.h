// Text from outside shown in a report: a compiler's messages about a
// binary file, a file name, a line of a CASES file. Reports must stay
// valid UTF-8 (JSON, XML) and readable on a terminal.
#pragma once

#include <string>
#include <string_view>

// `bytes` with valid UTF-8 sequences, printable ASCII, tab and line feed
// kept, and every other byte written as \xHH.
std::string printable(std::string_view bytes);

// A name (of a source, of a CASES file) on one line: as printable, and
// also a line feed, a tab and the C1 controls (U+0080 to U+009F, which some
// terminals obey) written as \xHH, so that a name cannot start a line of
// the report, such as a forged "PASS alice.kel 3/3".
std::string printable_name(std::string_view bytes);

// The first line of `text` that is not empty, printable.
std::string first_line(std::string_view text);
