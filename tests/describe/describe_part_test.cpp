// describe_part keeps what it is asked to keep exactly as describe() does:
// the same program text, status and messages, each message of the same
// kind, line and token, the same place where the parse stopped, the same
// declarations and blocks, with the names the same uses, with the
// diagnostics the same operators; and no line of the program text, which
// are most of a description.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "tests/file_bytes.h"

namespace {

// Checks that a partial description agrees with the whole one. Sources from the example and
// fixture directories, plus made ones, go through three compilers. Each pair is described once in
// full with describe(), then by describe_part() for names and for diagnostics, and the helpers
// compare the two results record by record. Shared records (messages, syntax error, declarations,
// blocks) must match for both parts, while uses and operators belong to one part each and must be
// empty in the other. A failed size check in a helper leaves that helper alone, so the test goes
// on with its remaining comparisons.
struct source_case {
  std::string name;
  std::string text;
};

// Names are full paths, so files with the same stem in different directories stay apart in the
// failure trace. The search descends into subdirectories.
std::vector<source_case> sources() {
  std::vector<source_case> found;
  for (const char* dir : {KELC_EXAMPLES_DIR, KELC_FIXTURE_DIR})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      if (entry.path().extension() == ".kel") found.push_back({entry.path().string(), file_bytes(entry.path())});
  // Directory iteration gives no particular order, so sorting by name keeps the order of cases the
  // same from run to run.
  std::sort(found.begin(), found.end(), [](const source_case& a, const source_case& b) { return a.name < b.name; });
  // Every kind of report, about uses (loaded, stored, called, one after
  // another on a line and across lines), declarations and tokens.
  const std::vector<source_case> made = {
      {"errors_of_every_kind",
       "in/out x;\nconst c = 7;\nvar v, v;\nproc p;\n  var a;\n  a := x + c;\n  x := a;\nbegin\n  "
       "c := 1;\n  x := p;\n  v();\n  w := 2;\n  if not x then p() else x := 0\nend.\n"},
      {"undeclared_uses", "in/out x;\nbegin\n  y := z + w * q;\n  u := u;\n  call r;\n  x := k\nend.\n"},
      {"undeclared_across_lines", "in/out x;\nbegin\n  y\n  :=\n  z\n  +\n  w\nend.\n"},
      {"basic_undeclared", "x := y + 1;\nz := x.\n"},
      {"syntax_error_after_the_end", "in/out x;\nwhile x < 3 do x := x + 1. x\n"},
      {"syntax_error_at_the_start", ") in/out x;\nx := 1.\n"},
      {"syntax_error_at_the_end", "in/out x;\nbegin x := y +\n"},
      {"stray_bytes", "in/out x;\nx := 1 $ + 2 @.\n"},
      {"unclosed_comment", "in/out x;\nx := 1 /* and so on\n"},
      {"nested_procedures", "in/out x;\nproc p;\n  proc q;\n    x := y;\n  q := 1;\nbegin p; q end.\n"},
  };
  // The made cases go in after the sort and so stay last, in the order written above.
  found.insert(found.end(), made.begin(), made.end());
  return found;
}

// A span holds its place twice, as byte offsets and as line and column. Both forms are compared,
// since equal offsets alone would not show a wrong line or column.
void expect_same(const source_span& a, const source_span& b) {
  EXPECT_EQ(a.begin, b.begin);
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.line, b.line);
  EXPECT_EQ(a.column, b.column);
  EXPECT_EQ(a.end_line, b.end_line);
  EXPECT_EQ(a.end_column, b.end_column);
}

void expect_same(const source_bytes& a, const source_bytes& b) {
  EXPECT_EQ(a.begin, b.begin);
  EXPECT_EQ(a.end, b.end);
}

// Two absent spans count as equal. The presence check has to be an ASSERT: it returns before the
// dereference of `b` when just one of the two exists.
void expect_same(const std::optional<source_span>& a, const std::optional<source_span>& b) {
  ASSERT_EQ(a.has_value(), b.has_value());
  if (a) expect_same(*a, *b);
}

// Compares messages by position, so a change of order fails as well as a change of content. The
// size check comes first because the loop indexes both vectors with the bounds of `whole`.
void expect_same_diagnostics(const program_description& whole, const program_description& checked) {
  ASSERT_EQ(checked.diagnostics.size(), whole.diagnostics.size());
  for (std::size_t i = 0; i < whole.diagnostics.size(); ++i) {
    const diagnostic &a = whole.diagnostics[i], &b = checked.diagnostics[i];
    EXPECT_EQ(a.begin, b.begin);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.token_code, b.token_code);
    EXPECT_EQ(a.at_first_token, b.at_first_token);
    expect_same(a.token, b.token);
  }
  ASSERT_EQ(checked.syntax_error.has_value(), whole.syntax_error.has_value());
  // Presence is already known to be equal here, so when the whole description has no syntax error
  // there is nothing left to compare, and the dereferences below need one in both.
  if (!whole.syntax_error) return;
  EXPECT_EQ(checked.syntax_error->state, whole.syntax_error->state);
  EXPECT_EQ(checked.syntax_error->unexpected_code, whole.syntax_error->unexpected_code);
  EXPECT_EQ(checked.syntax_error->shifted_code, whole.syntax_error->shifted_code);
  expect_same(checked.syntax_error->unexpected, whole.syntax_error->unexpected);
  expect_same(checked.syntax_error->shifted, whole.syntax_error->shifted);
}

// Declarations are compared by name and refusal, blocks by span. This runs for both parts, so each
// must keep the two lists in full and in the same order.
void expect_same_names(const program_description& whole, const program_description& checked) {
  ASSERT_EQ(checked.declarations.size(), whole.declarations.size());
  for (std::size_t i = 0; i < whole.declarations.size(); ++i) {
    expect_same(checked.declarations[i].name, whole.declarations[i].name);
    EXPECT_EQ(checked.declarations[i].refused, whole.declarations[i].refused);
  }
  ASSERT_EQ(checked.blocks.size(), whole.blocks.size());
  for (std::size_t i = 0; i < whole.blocks.size(); ++i) expect_same(checked.blocks[i].span, whole.blocks[i].span);
}

// Matches operators by position, including the instruction and whether there is a left operand;
// the spans of operator and operands are compared separately.
void expect_same_operators(const program_description& whole, const program_description& checked) {
  ASSERT_EQ(checked.operators.size(), whole.operators.size());
  for (std::size_t i = 0; i < whole.operators.size(); ++i) {
    const operator_use &a = whole.operators[i], &b = checked.operators[i];
    EXPECT_EQ(a.instruction, b.instruction);
    EXPECT_EQ(a.has_left, b.has_left);
    expect_same(a.op, b.op);
    expect_same(a.left, b.left);
    expect_same(a.right, b.right);
  }
}

// The declaration and diagnostic of a use are compared as plain values. They mean the same in both
// descriptions because expect_same_names and expect_same_diagnostics have shown those lists to
// agree entry by entry.
void expect_same_uses(const program_description& whole, const program_description& named) {
  ASSERT_EQ(named.uses.size(), whole.uses.size());
  for (std::size_t i = 0; i < whole.uses.size(); ++i) {
    const name_use &a = whole.uses[i], &b = named.uses[i];
    expect_same(a.name, b.name);
    EXPECT_EQ(a.role, b.role);
    EXPECT_EQ(a.block, b.block);
    EXPECT_EQ(a.declaration, b.declaration);
    EXPECT_EQ(a.diagnostic, b.diagnostic);
  }
}

TEST(DescribePart, KeepsWhatTheDiagnosticsNeedAsTheWholeDescriptionHasIt) {
  std::vector<source_case> all = sources();
  // Guards against directories that yield nothing. The made list gives 10 cases, so passing 20
  // takes at least 11 files found on disk.
  EXPECT_GT(all.size(), 20u);
  for (const source_case& source : all) {
    for (const compiler* chosen : {&kelc_compiler, &kelc_proc_compiler, &kelc_basic_compiler}) {
      SCOPED_TRACE(source.name + " with " + std::string(chosen->name));
      // The reference is computed once per source and compiler and serves both parts below.
      described_program whole = describe(*chosen, source.text);
      for (description_part part : {description_part::names, description_part::diagnostics}) {
        described_program checked = describe_part(*chosen, source.text, part);
        EXPECT_EQ(checked.status, whole.status);
        EXPECT_EQ(checked.text, whole.text);
        EXPECT_EQ(checked.diagnostics, whole.diagnostics);
        expect_same_diagnostics(whole.description, checked.description);
        expect_same_names(whole.description, checked.description);
        // The two parts are exclusive here: names keeps uses and drops operators, diagnostics does
        // the reverse. The empty checks catch a part that keeps more than was asked.
        if (part == description_part::names) {
          expect_same_uses(whole.description, checked.description);
          EXPECT_TRUE(checked.description.operators.empty());
        } else {
          expect_same_operators(whole.description, checked.description);
          EXPECT_TRUE(checked.description.uses.empty());
        }
        // The list of lines need not be empty; what must not appear is a line that carries a
        // token.
        EXPECT_TRUE(std::none_of(checked.description.lines.begin(), checked.description.lines.end(),
                                 [](const code_line& l) { return l.has_token(); }));
      }
    }
  }
}

}  // namespace
