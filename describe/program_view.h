// A compiled program seen in source terms: the machine's instructions and
// frames named by the description the compile made (describe/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "describe/description.h"
#include "describe/source_lines.h"
#include "kelvm/machine.h"
#include "kelvm/program.h"

class program_view {
 public:
  // `name` is the source as the command line named it; every argument
  // must outlive the view.
  program_view(std::string_view name, std::string_view source, const program_description& description,
               const program& code);

  std::string_view name() const { return name_; }
  std::string_view source() const { return source_; }
  const source_lines& lines() const { return lines_; }
  const program_description& description() const { return description_; }

  // The token instruction `pc` comes from; none for a line of the frame.
  std::optional<source_span> token_of(std::uint32_t pc) const;
  // The name an instruction loads, stores or calls; empty for others.
  std::string_view name_of(std::uint32_t pc) const;

  // The block frame `i` of the machine runs; none for the root frame,
  // which holds the header.
  std::optional<list_index> block_of(const machine& m, std::size_t i) const;
  // "main block", a procedure's name, or "in/out" for the root frame.
  std::string frame_name(const machine& m, std::size_t i) const;
  // The names of a frame's variables by offset: the header's, or a block's.
  std::vector<std::string_view> variable_names(std::optional<list_index> block) const;

 private:
  std::string_view name_;
  std::string_view source_;
  const program_description& description_;
  const program& code_;
  source_lines lines_;
  std::unordered_map<std::uint32_t, list_index> block_at_pc_;  // by the first instruction of its code
};
