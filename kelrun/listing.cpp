/*
 * Walks the program text and the description's code lines in step, one text line to one record,
 * and puts a source line above the code when the token's line differs from the one last shown.
 */
#include "kelrun/listing.h"

#include "describe/source_excerpt.h"

std::string listing(std::string_view text, const program_description& description, const source_lines& lines) {
  std::string out;
  std::uint32_t shown = 0;  // the source line shown last; 0 after the frame's lines
  std::size_t at = 0;
  for (const code_line& line : description.lines) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    std::uint32_t from = line.has_token() ? description.token(line)->line : 0;
    if (from != 0 && from != shown) out += gutter_line(lines, from);
    shown = from;
    out.append(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return out;
}
