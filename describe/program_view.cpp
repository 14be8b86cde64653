/*
 * Traces a running program back to its source. An instruction leads through its line of program
 * text to that line's description, and from there to a token or a used name; a frame leads through
 * its entry instruction to a block, by a map built once in the constructor.
 */
#include "describe/program_view.h"

program_view::program_view(std::string_view name, std::string_view source, const program_description& description,
                           const program& code)
    : name_(name), source_(source), description_(description), code_(code), lines_(source, description.places) {
  for (list_index i = 0; i < description.blocks.size(); ++i) {
    std::uint32_t label = description.blocks[i].label_line;
    // A label line of 0 means the block has none. Where two labels lead to the same instruction,
    // emplace keeps the earlier block.
    if (label != 0) block_at_pc_.emplace(code.pc_at_or_after_line(label), i);
  }
}

std::optional<source_span> program_view::token_of(std::uint32_t pc) const {
  std::uint32_t line = code_.line_of(pc);
  if (line == 0 || line > description_.lines.size()) return std::nullopt;
  return description_.token(description_.lines[line - 1]);
}

std::string_view program_view::name_of(std::uint32_t pc) const {
  std::uint32_t line = code_.line_of(pc);
  if (line == 0 || line > description_.lines.size()) return {};
  std::optional<list_index> use = description_.lines[line - 1].use();
  return use ? description_.uses[*use].name.text(source_) : std::string_view();
}

std::optional<list_index> program_view::block_of(const machine& m, std::size_t i) const {
  if (i == 0) return std::nullopt;
  auto found = block_at_pc_.find(m.frame(i).entry_pc);
  if (found == block_at_pc_.end()) return std::nullopt;
  return found->second;
}

std::string program_view::frame_name(const machine& m, std::size_t i) const {
  if (i == 0) return "in/out";
  std::optional<list_index> block = block_of(m, i);
  // Block 0 carries the label "aGamma", so it is named here instead.
  if (!block || *block == 0) return "main block";
  return description_.blocks[*block].label;
}

std::vector<std::string_view> program_view::variable_names(std::optional<list_index> block) const {
  const std::vector<list_index>& ids = block ? description_.blocks[*block].variables : description_.header;
  std::vector<std::string_view> names;
  // These views point into the source text and last only as long as it does.
  for (list_index id : ids) names.push_back(description_.declarations[id].name.text(source_));
  return names;
}
