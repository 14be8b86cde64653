/*
 * Ties program text to source by index: line i of the compiled text came from entry i of the
 * description's lines. instructions_block splits the text, picks the lines whose token matches,
 * and fences them for display. The views handed out point into the compiled text, so they are
 * valid only while it lives.
 */
#include "lsp/code_lines.h"

std::vector<std::string_view> program_lines(const described_program& compiled) {
  std::vector<std::string_view> lines;
  std::string_view text = compiled.text;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A last line without a newline is kept, while a final newline adds no empty line: "a\nb" and
    // "a\nb\n" both give two.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> instructions_of(const described_program& compiled,
                                              const std::vector<std::string_view>& lines, std::uint64_t begin,
                                              std::uint64_t end) {
  std::vector<std::string_view> found;
  const std::vector<code_line>& origins = compiled.description.lines;
  // `lines` must be program_lines of this same program, or the indexes pair the wrong lines.
  for (std::size_t i = 0; i < origins.size() && i < lines.size(); ++i) {
    const code_line& origin = origins[i];
    if (origin.has_token() && origin.begin == begin && compiled.description.token_end(origin) == end)
      found.push_back(lines[i]);
  }
  return found;
}

std::string_view operands_of(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For "  LOAD 1 2", first is 2, gap 6 and rest 7, giving "1 2".
  std::size_t gap = line.find(' ', first);
  if (gap == std::string_view::npos) return {};
  std::size_t rest = line.find_first_not_of(' ', gap);
  return rest == std::string_view::npos ? std::string_view{} : line.substr(rest);
}

std::optional<source_span> code_token_at(const described_program& compiled, std::uint64_t offset) {
  // The end is exclusive: a token at [4, 7) matches offsets 4 to 6.
  for (const code_line& line : compiled.description.lines)
    if (line.has_token() && line.begin <= offset && offset < compiled.description.token_end(line))
      return compiled.description.token(line);
  return std::nullopt;
}

std::string instructions_block(const described_program& compiled, const source_span& token) {
  std::vector<std::string_view> lines = program_lines(compiled);
  std::vector<std::string_view> found = instructions_of(compiled, lines, token.begin, token.end);
  if (found.empty()) return "";
  std::string block = "```\n";
  for (std::string_view line : found) {
    std::size_t first = line.find_first_not_of(" \t");
    block.append(first == std::string_view::npos ? std::string_view{} : line.substr(first));
    block += '\n';
  }
  return block + "```";
}
