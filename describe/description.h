// The description of a compiled program (describe/describe.h makes it):
// where each line of the program text came from in the source, the blocks
// with their variables and constants, every declaration, every use of a
// name and what it resolved to, and the operands of every operator. Plain
// data: indexes into the lists stand for the links between them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/instruction_set.h"
#include "describe/source_lines.h"
#include "describe/source_span.h"
#include "frontend/diagnostic_kind.h"

using list_index = std::uint32_t;                 // a place in one of the lists below
constexpr list_index no_list_index = UINT32_MAX;  // none, where a record keeps an index without an optional

enum class declaration_kind : std::uint8_t { variable, constant, procedure };

struct declaration {
  declaration_kind kind = declaration_kind::variable;
  source_span name;                 // the name where it is declared
  std::int32_t level = 0;           // the static level it is declared at
  std::optional<list_index> block;  // the block it is written in; none: the header
  std::int32_t offset = 0;          // a variable's number in its block, from 1
  std::string value;                // a constant's value, as its LIT writes it
  std::optional<list_index> body;   // a procedure's own block
  bool refused = false;             // already declared there: reported, and entered nowhere
};

struct block {
  std::string label;                    // as the program text writes it: "aGamma" for the main block
  std::optional<list_index> parent;     // the block around it; none for the main block
  std::optional<list_index> procedure;  // the declaration that names it; none for the main block
  std::int32_t level = 0;               // the static level of its own declarations
  source_span span;                     // the whole block, from `proc` (or its first declaration) to its end
  bool complete = false;                // read to its end (a syntax error may stop the parse inside it)
  std::uint32_t label_line = 0;         // the line of its label in the program text; 0 if none was written
  std::vector<list_index> variables;    // its variables, in offset order (variables[0] has offset 1)
  std::vector<list_index> constants;    // in the order written
  std::vector<list_index> procedures;   // the procedures declared in it, in the order written
};

enum class use_role : std::uint8_t { load, store, call };

// A name where it is used: read (LOAD, or LIT for a constant), assigned to
// (STO) or called (CALL). A program has about one per statement, so its
// name keeps its bytes only (40 bytes a use, not 64):
// program_description::place places it.
struct name_use {
  source_bytes name;
  list_index block = 0;  // the block it is in: its level less the declaration's is the level difference
  std::optional<list_index> declaration;  // what it resolved to; none: not declared
  std::optional<list_index> diagnostic;   // the error it drew, if any
  use_role role = use_role::load;
};

static_assert(sizeof(name_use) <= 40);

// An operator with its operands' bytes (`not` has no left operand), and
// the instruction the compiler made of it (frontend/tokens.h), which
// tells the operators apart whatever their spelling. An expression has one
// per operator, so they keep offsets only (56 bytes, not 104 with places):
// program_description::places places them.
struct operator_use {
  source_bytes op;
  source_bytes left;  // empty where has_left is false
  source_bytes right;
  opcode instruction = opcode::add;
  bool has_left = false;
};

static_assert(sizeof(operator_use) <= 56);

// A line of the program text: the bytes of the token it comes from (none
// for a line of the frame: CALL aGamma, JMP 0, aGamma:, the last RET), the
// name use it is the code of, and the production whose action wrote it.
// There is one per line of the program text, more than there are bytes
// of source over ten, so it holds an offset, a length and indexes only,
// without optionals: program_description::token places its token.
struct code_line {
  static constexpr std::uint64_t no_token = UINT64_MAX;
  // A token of this length or more keeps its end in the description's
  // long_tokens (a name or number of 64 KiB).
  static constexpr std::uint16_t long_token = UINT16_MAX;
  std::uint64_t begin = no_token;  // where the token begins; no_token: a line of the frame
  list_index use_index = no_list_index;
  // The production by its rule number (as the parse engine numbers it, in
  // 16 bits as its tables do; its text is productions[production - 1] of
  // the compiler's grammar, frontend/grammar.h): for a label or jump that
  // a keyword reserved, the one that filled it in. 0: none (the frame's
  // lines).
  std::uint16_t rule = 0;
  std::uint16_t length = 0;  // the token's; long_token: see above

  bool has_token() const { return begin != no_token; }
  // The name use it is the code of.
  std::optional<list_index> use() const {
    return use_index == no_list_index ? std::nullopt : std::optional<list_index>(use_index);
  }
  std::optional<std::uint32_t> production() const {
    return rule == 0 ? std::nullopt : std::optional<std::uint32_t>(rule);
  }
};

static_assert(sizeof(code_line) <= 16);

// A diagnostic as the compiler made it: its kind (the form of its text),
// the line its text names and the token it is about, so that a reader
// switches on the kind and never reads the text again. Its text is kept
// once, in the compile's diagnostics as the compiler writes them
// (described_program::diagnostics, describe/describe.h), where it is bytes
// [begin, end): a binary source draws a message per byte, so a copy of
// each would cost more than the source.
struct diagnostic {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::optional<source_span> token;  // the token it is about, if any
  std::uint32_t line = 0;            // the line its text names, as the compiler counts it; 0: none (the count line)
  // The code (frontend/tokens.h) of that token, for a syntax error or an
  // exhausted stack the token the parse could not take (END_OF_INPUT at
  // the end), for a semantic error the name's; none_code for a lexical
  // error and for the messages about no token.
  std::int16_t token_code = none_code;
  diagnostic_kind kind = diagnostic_kind::syntax_error;
  // A syntax error the parse met before it had taken any token: at the
  // program's first token, where kelc and kelc-proc expect the header.
  bool at_first_token = false;

  static constexpr std::int16_t none_code = -1;

  // Its text, exactly as the compiler writes it; `all` is the compile's
  // diagnostics.
  std::string_view text_in(std::string_view all) const { return all.substr(begin, end - begin); }
};

// A binary source has one per byte, so each is kept to 64 bytes.
static_assert(sizeof(diagnostic) <= 64);

// Where the parse stopped on a syntax error (the parse ends at the first
// one): the state of the compiler's automaton (its number in the parse
// tables) that could not take the token, which tells what was being read
// and what the state shifts, and the last token shifted before it.
struct parse_stop {
  std::int32_t state = 0;
  source_span unexpected;  // the token the state could not take (the end of input: empty, where it ends)
  std::int16_t unexpected_code = 0;
  std::optional<source_span> shifted;  // none: the parse had shifted no token
  std::int16_t shifted_code = diagnostic::none_code;
};

struct program_description {
  // The token each line of the program text comes from, by line (lines[0]
  // is line 1): an operator's, a name's (LOAD, STO, CALL, a constant's
  // LIT), a number's (LIT), the keyword of a statement's jumps and labels
  // (`while`, `do`, `if`, `then`, `else`), a procedure's name (its label)
  // and the `;` that ends it (its RET).
  std::vector<code_line> lines;
  std::vector<list_index> header;  // the in/out variables, in offset order
  std::vector<block> blocks;       // blocks[0] is the main block, then in the order begun
  std::vector<declaration> declarations;
  std::vector<name_use> uses;
  std::vector<operator_use> operators;
  // A deque, not a vector: a binary source has a diagnostic per byte, and
  // a vector's doubling would hold room for as many again.
  std::deque<diagnostic> diagnostics;
  std::optional<parse_stop> syntax_error;  // kept whether the diagnostics are or not
  // Where the source's lines start, for the places of the records that
  // keep offsets only (the lines', the operators', the uses').
  line_table places;
  // The lines' tokens of long_token bytes or more, by where they begin.
  std::vector<source_bytes> long_tokens;

  // Where the token of a line with one ends.
  std::uint64_t token_end(const code_line& line) const {
    if (line.length != code_line::long_token) return line.begin + line.length;
    auto found = std::lower_bound(long_tokens.begin(), long_tokens.end(), line.begin,
                                  [](const source_bytes& t, std::uint64_t begin) { return t.begin < begin; });
    return found != long_tokens.end() && found->begin == line.begin ? found->end : line.begin;
  }
  // The token line `line` comes from, placed; none for a line of the frame.
  std::optional<source_span> token(const code_line& line) const {
    if (!line.has_token()) return std::nullopt;
    return places.span(line.begin, token_end(line));
  }
  source_span place(const source_bytes& bytes) const { return places.span(bytes.begin, bytes.end); }
};
