#include "explain/code_text.h"

#include "assembly/instructions.h"
#include "assembly/output.h"
#include "frontend/symbols.h"

namespace {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.emplace_back(text.substr(start, end - start));
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

std::vector<std::string> code_text::take_written() {
  output_flush();
  const std::string* text = output_text();
  if (text == nullptr || text->size() <= taken_) return {};
  std::vector<std::string> written = split_lines(std::string_view(*text).substr(taken_));
  taken_ = text->size();
  return written;
}

// The output buffer is empty after a flush, so the records' text goes
// where it is sent now, and nothing of the compile's with it.
std::vector<std::string> code_text::lines(code_position from, code_position to) {
  output_flush();
  std::string* compiles = output_text();
  std::string records;
  output_to_text(&records);
  write_instructions(from, to, symbol_text);
  output_flush();
  output_to_text(compiles);
  std::vector<std::string> lines = split_lines(records);
  for (std::string& line : lines)
    if (!line.empty() && line[0] == '\t') line.erase(0, 1);
  return lines;
}
