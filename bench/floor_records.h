// Compact instruction records: a compiler's output as kelc-floor renders
// it, the way a compiler keeps its code until it writes it out.
//
// Each line of the text is a template (the line's literal text with its
// decimal fields cut out) and up to three unsigned 32-bit fields. Lines
// differ mostly in their numbers, so there are few templates. A digit run
// is a field only if formatting the number gives the same digits back (no
// leading zero, at most 4294967295); otherwise it stays template text.
//
// The file, in the machine's byte order (it is made and read on the same
// machine):
//
//   header   "kelflr1\n", u32 template count, u32 zero,
//            u64 table bytes, u64 record bytes
//   table    per template: u8 field count F, F+1 u32 piece lengths, the
//            pieces' bytes (the text before, between and after fields)
//   records  per line: u16 template number, its F u32 fields
//
// so a line takes 2 to 14 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t most_fields = 3;
constexpr std::size_t most_digits = 10;  // of a 32-bit field

// Every piece as read back is followed by this many spare bytes, so the
// renderer can copy a short piece as one fixed-size move.
constexpr std::size_t piece_slack = 16;

// A template as the renderer uses it.
struct line_template {
  const char* piece[most_fields + 1];
  std::uint32_t length[most_fields + 1];
  std::uint32_t fields;
  std::size_t longest;  // the most bytes a line of it can render to
};

// A records file read back: its templates, their pieces copied out with
// slack, and its records still in the file's bytes.
struct floor_records {
  std::vector<line_template> templates;
  std::vector<char> pieces;
  std::span<const unsigned char> records;
};

// The records file for `text`, read from `path`; fails on more than 65536
// templates.
std::vector<unsigned char> make_records(std::span<const unsigned char> text, const char* path);

// Reads the header and the template table of a records file and checks that
// the parts fit the file exactly; fails naming `path` if they do not. The
// records themselves are checked as they are rendered.
floor_records read_records(std::span<const unsigned char> file, const char* path);
