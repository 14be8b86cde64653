// The program text a document compiled to, read by its description's
// lines (describe/description.h): which instructions a token became, and
// the operands the compiler wrote for a use of a name. The compiler's own
// output is the fact; nothing here works an address out again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/documents.h"

// The lines of the program text, without their line ends.
std::vector<std::string_view> program_lines(const described_program& compiled);

// The instructions whose token is the one at [begin, end), in order.
std::vector<std::string_view> instructions_of(const described_program& compiled,
                                              const std::vector<std::string_view>& lines, std::uint64_t begin,
                                              std::uint64_t end);

// The token at `offset` that some line of the program text came from.
std::optional<source_span> code_token_at(const described_program& compiled, std::uint64_t offset);

// The instructions a token became, as a block of a Markdown text (each
// line without its indentation); empty if it became none.
std::string instructions_block(const described_program& compiled, const source_span& token);

// The words of an instruction line after its mnemonic ("LOAD 1 2": "1 2").
std::string_view operands_of(std::string_view line);
