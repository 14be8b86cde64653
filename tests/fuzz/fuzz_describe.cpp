// libFuzzer entry point for describe(): each input is described as each of
// the three compilers would compile it. The compile keeps every promise of
// a compiler run (outcome_checks.h), and the description holds together:
// one entry per line of the program text, places inside the source whose
// lines and columns are right, links that lead where they say, and the
// same description again on a second run. A broken promise traps.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"
#include "describe/description_json.h"
#include "describe/grouping.h"
#include "tests/fuzz/outcome_checks.h"

namespace {

[[noreturn]] void fail(std::string_view program, const char* broken) {
  // A string_view need not end in a null byte, so its size is passed as the precision.
  std::fprintf(stderr, "describe as %.*s: %s\n", static_cast<int>(program.size()), program.data(), broken);
  __builtin_trap();
}

// The line and column of every offset of the source, one past its end too.
struct places {
  // Indexed by byte offset, with source.size() + 1 elements so that a span's end can be looked up
  // too. For "a\nb" the lines are 1 1 2 2 and the columns 1 2 1 2: a newline belongs to the line
  // it ends.
  std::vector<std::uint32_t> line, column;
  explicit places(std::string_view source) {
    std::uint32_t l = 1, c = 1;
    for (char byte : source) {
      line.push_back(l);
      column.push_back(c);
      c = byte == '\n' ? 1 : c + 1;
      l += byte == '\n';
    }
    line.push_back(l);
    column.push_back(c);
  }
};

struct checker {
  std::string_view program;
  std::string_view source;
  const described_program& described;
  places at;

  // Does not return when the promise is broken, so later code may index by what an earlier call
  // has checked.
  void require(bool holds, const char* promise) const {
    if (!holds) fail(program, promise);
  }

  // Inside the source, and its lines and columns counted from its bytes.
  void span(const source_span& s) const {
    // Comes first because the offsets index the place tables below.
    require(s.begin <= s.end && s.end <= source.size(), "a place outside the source");
    require(s.line == at.line[s.begin] && s.column == at.column[s.begin], "a wrong line or column");
    require(s.end_line == at.line[s.end] && s.end_column == at.column[s.end], "a wrong end line or column");
  }

  void lines() const {
    const program_description& d = described.description;
    std::size_t count = static_cast<std::size_t>(std::count(described.text.begin(), described.text.end(), '\n'));
    require(d.lines.size() == count, "not one entry per line of the program text");
    for (const code_line& line : d.lines) {
      if (line.has_token()) span(*d.token(line));
      if (!line.use()) continue;
      require(*line.use() < d.uses.size(), "a line's use out of range");
      require(line.has_token() && d.uses[*line.use()].name.begin == line.begin, "a line's use elsewhere");
    }
  }

  void blocks() const {
    const program_description& d = described.description;
    require(!d.blocks.empty() && d.blocks[0].label == "aGamma", "no main block");
    for (list_index i = 0; i < d.blocks.size(); ++i) {
      const block& b = d.blocks[i];
      // Parents come strictly earlier in the list, so following them always ends: block 2 may lie
      // in block 0 or 1, not in itself.
      require(!b.parent || *b.parent < i, "a block inside a later one");
      // The link must hold both ways: the procedure's declaration has to name this block as its
      // body.
      require(!b.procedure || d.declarations.at(*b.procedure).body == i, "a block named by another's procedure");
      require(b.label_line <= d.lines.size(), "a label past the program text");
      // Offsets count from 1 in list order, so the third variable must have offset 3.
      for (std::size_t v = 0; v < b.variables.size(); ++v)
        require(d.declarations.at(b.variables[v]).offset == static_cast<std::int32_t>(v + 1), "variables out of order");
      span(b.span);
    }
  }

  void names() const {
    const program_description& d = described.description;
    for (const declaration& decl : d.declarations) {
      span(decl.name);
      require(!decl.block || *decl.block < d.blocks.size(), "a declaration in no block");
    }
    for (const name_use& use : d.uses) {
      span(d.place(use.name));
      if (use.declaration)
        require(d.declarations.at(*use.declaration).name.text(source) == use.name.text(source),
                "a use resolved to another name");
      require(!use.diagnostic || *use.diagnostic < d.diagnostics.size(), "a use's diagnostic out of range");
    }
    for (const operator_use& o : d.operators) {
      span(d.place(o.op));
      span(d.place(o.right));
      require(o.right.begin >= o.op.end, "a right operand before its operator");
      if (o.has_left) span(d.place(o.left));
      require(!o.has_left || o.left.end <= o.op.begin, "a left operand after its operator");
    }
  }

  void diagnostics() const {
    std::string joined;
    for (const diagnostic& d : described.description.diagnostics) {
      joined += d.text_in(described.diagnostics);
      if (d.token) span(*d.token);
      // Only the count line names no line; a compile from memory makes
      // none of the driver's or the scanner's fatal reports.
      require((d.line == 0) == (d.kind == diagnostic_kind::syntax_error_count), "a diagnostic's line is wrong");
      require(d.kind <= diagnostic_kind::not_a_procedure, "a driver's or fatal report in a description");
      require(!d.at_first_token || d.kind == diagnostic_kind::syntax_error, "at the first token, not a syntax error");
    }
    require(joined == described.diagnostics, "the diagnostics listed are not those written");
  }
};

void check(const compiler& chosen, std::string_view source) {
  std::string_view program = chosen.name;
  described_program described = describe(chosen, source);
  text_rules rules = {program == "kelc-proc", program == "kelc-basic"};
  if (const char* broken = broken_promise({described.status, described.text, described.diagnostics}, rules))
    fail(program, broken);
  checker c{program, source, described, places(source)};
  c.lines();
  c.blocks();
  c.names();
  c.diagnostics();
  for (const grouping_trap& t : grouping_traps(described.description, source))
    if (t.expression.end > source.size() || t.as_grouped == t.as_usual) fail(program, "a grouping trap is wrong");
  std::string json = description_json(described, program, source);
  if (!nlohmann::json::accept(json)) fail(program, "the JSON does not parse");
  if (description_json(describe(chosen, source), program, source) != json) fail(program, "a second run differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const compiler* chosen : all_compilers) check(*chosen, source);
  return 0;
}
