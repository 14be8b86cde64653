// The machine's program loaded from a compile's code records is the one
// its text loads: every word, call site, wide instruction, label target,
// line and finding of the analysis; and where the text cannot load, the
// same error on the same line. Every example and fixture through each
// compiler, and sources made for the lines the records give in parts:
// levels written as nothing, literals past the short form and past 64
// bits, many labels, procedures' names, a program that was not written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "describe/code_loader.h"
#include "describe/describe.h"
#include "driver/compilers.h"
#include "kelvm/program.h"
#include "tests/file_bytes.h"

namespace {

std::vector<std::string> sources() {
  std::vector<std::filesystem::path> found;
  for (const char* dir : {KELC_EXAMPLES_DIR, KELC_FIXTURE_DIR})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".kel") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  std::vector<std::string> texts;
  for (const auto& path : found) texts.push_back(file_bytes(path));
  std::string deep = "in/out x;\nvar i;\nbegin\n";
  for (int k = 0; k < 300; ++k) deep += "  if x > " + std::to_string(k) + " then i := i + 1 else i := i - 1;\n";
  deep += "  i := 0\nend.\n";
  texts.insert(
      texts.end(),
      {// q is called from outside p, and p's variable used outside it:
       // kelc-proc writes no level difference.
       "in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nbegin\n  p();\n  q()\nend.\n",
       "in/out x;\nproc p;\n  var v;\n  v := 1;\nbegin\n  p();\n  x := v\nend.\n",
       "in/out x;\nbegin x := 1234567; x := 12345678; x := 99999999; x := 0000012 end.\n",
       "in/out x;\nbegin x := 99999999999999999999999 end.\n",
       "const big = 16777216; var a; begin a := big; a := 7 end.\n", deep, "in/out x;\nbegin x := 1\nend", ""});
  return texts;
}

void expect_same(const program& a, const program& b) {
  EXPECT_EQ(a.code(), b.code());
  ASSERT_EQ(a.calls().size(), b.calls().size());
  for (std::size_t i = 0; i < a.calls().size(); ++i) {
    EXPECT_EQ(a.calls()[i].target, b.calls()[i].target);
    EXPECT_EQ(a.calls()[i].level, b.calls()[i].level);
    EXPECT_EQ(a.calls()[i].count, b.calls()[i].count);
  }
  ASSERT_EQ(a.wide().size(), b.wide().size());
  for (std::size_t i = 0; i < a.wide().size(); ++i) {
    EXPECT_EQ(a.wide()[i].op, b.wide()[i].op);
    EXPECT_EQ(a.wide()[i].a, b.wide()[i].a);
    EXPECT_EQ(a.wide()[i].b, b.wide()[i].b);
    EXPECT_EQ(a.wide()[i].target, b.wide()[i].target);
  }
  EXPECT_EQ(a.label_targets(), b.label_targets());
  EXPECT_EQ(a.root_variables_used(), b.root_variables_used());
  EXPECT_EQ(a.verified(), b.verified());
  EXPECT_EQ(a.max_height(), b.max_height());
  EXPECT_EQ(a.frames_proven(), b.frames_proven());
  EXPECT_EQ(a.max_straight_run(), b.max_straight_run());
  for (std::uint32_t pc = 0; pc <= a.end_pc(); ++pc) {
    EXPECT_EQ(a.line_of(pc), b.line_of(pc)) << "pc " << pc;
    if (pc < a.size()) {
      EXPECT_EQ(a.text_of(pc), b.text_of(pc)) << "pc " << pc;
    }
  }
}

TEST(CodeLines, TheRecordsLoadAsTheTextDoes) {
  int loaded = 0, refused = 0, unwritten = 0;
  for (const compiler* chosen : all_compilers) {
    int index = 0;
    for (const std::string& source : sources()) {
      SCOPED_TRACE(std::string(chosen->name) + " source " + std::to_string(index++));
      code_loader records;
      described_program compiled = describe(*chosen, source, diagnostics_kept::all, &records);
      std::optional<load_result> by_records = records.finish();
      load_result by_text = load_program(compiled.text);
      // Without the text, as kelrun runs: the same compile and records.
      code_loader alone;
      described_program untexted = describe(*chosen, source, diagnostics_kept::all, &alone, text_kept::none);
      EXPECT_TRUE(untexted.text.empty());
      EXPECT_EQ(untexted.status, compiled.status);
      EXPECT_EQ(untexted.diagnostics, compiled.diagnostics);
      EXPECT_EQ(untexted.description.lines.size(), compiled.description.lines.size());
      std::optional<load_result> without_text = alone.finish();
      ASSERT_EQ(without_text.has_value(), by_records.has_value());
      if (by_records) {
        ASSERT_EQ(without_text->loaded.has_value(), by_records->loaded.has_value());
        if (by_records->loaded) expect_same(*without_text->loaded, *by_records->loaded);
        EXPECT_EQ(without_text->error.message, by_records->error.message);
      }
      if (compiled.text.empty()) {
        EXPECT_FALSE(by_records.has_value());
        ++unwritten;
        continue;
      }
      ASSERT_TRUE(by_records.has_value());
      ASSERT_EQ(by_records->loaded.has_value(), by_text.loaded.has_value()) << by_text.error.message;
      if (!by_text.loaded) {
        EXPECT_EQ(by_records->error.line, by_text.error.line);
        EXPECT_EQ(by_records->error.message, by_text.error.message);
        ++refused;
        continue;
      }
      expect_same(*by_records->loaded, *by_text.loaded);
      ++loaded;
    }
  }
  // Each kind of outcome was met: the cases test what they say.
  EXPECT_GT(loaded, 30);
  EXPECT_GT(refused, 0);
  EXPECT_GT(unwritten, 0);
}

// The lines in parts load as their text, one by one: the forms the
// records give, at the edges of the short forms, and the faults.
TEST(CodeLines, EachLineInPartsLoadsAsItsText) {
  struct line_case {
    const char* text;
    void (*give)(program_builder&);
  };
  const line_case cases[] = {
      {"\tLOAD 0 1", [](program_builder& b) { b.load_store(opcode::load, 0, 1); }},
      {"\tSTO 1 16777216", [](program_builder& b) { b.load_store(opcode::sto, 1, 16777216); }},
      {"\tSTO 1 16777217", [](program_builder& b) { b.load_store(opcode::sto, 1, 16777217); }},
      {"\tLOAD 255 65536", [](program_builder& b) { b.load_store(opcode::load, 255, 65536); }},
      {"\tLOAD 256 2", [](program_builder& b) { b.load_store(opcode::load, 256, 2); }},
      {"\tLOAD 3 0", [](program_builder& b) { b.load_store(opcode::load, 3, 0); }},
      {"\tLOAD  2", [](program_builder& b) { b.load_store(opcode::load, -1, 2); }},
      {"\tSTO 0 ", [](program_builder& b) { b.load_store(opcode::sto, 0, -5); }},
      {"\tJMP a7", [](program_builder& b) { b.jump(opcode::jmp, 7); }},
      {"\tJFALSE a", [](program_builder& b) { b.jump(opcode::jfalse, -1); }},
      {"\tJMP a0", [](program_builder& b) { b.jump(opcode::jmp, 0); }},
      {"\tJMP a16777216", [](program_builder& b) { b.jump(opcode::jmp, 16777216); }},
      {"a7:", [](program_builder& b) { b.label(7); }},
      {"a0:", [](program_builder& b) { b.label(0); }},
      {"a:", [](program_builder& b) { b.label(-3); }},
      {"a16777216:", [](program_builder& b) { b.label(16777216); }},
      {"\tADD", [](program_builder& b) { b.plain(opcode::add); }},
      {"\tLIT 9999999", [](program_builder& b) { b.literal("9999999"); }},
      {"\tLIT 16777216", [](program_builder& b) { b.literal("16777216"); }},
      {"\tLIT 99999999999999999999", [](program_builder& b) { b.literal("99999999999999999999"); }},
      {"\tLIT ", [](program_builder& b) { b.literal(""); }},
      {"\tCALL a7 1 2", [](program_builder& b) { b.call("a7", 1, 2); }},
      {"\tCALL p 0 0", [](program_builder& b) { b.call("p", 0, 0); }},
      {"\tCALL a7 4294967296 1", [](program_builder& b) { b.call("a7", 4294967296, 1); }},
      {"\tCALL a7  3", [](program_builder& b) { b.call("a7", -1, 3); }},
      {"\tCALL a7 1 ", [](program_builder& b) { b.call("a7", 1, -2); }},
      {"\tCALL 0 1 1", [](program_builder& b) { b.call("0", 1, 1); }},
      {"\tCALL  1 1", [](program_builder& b) { b.call("", 1, 1); }},
      {"\tCALL a b 1 1", [](program_builder& b) { b.call("a b", 1, 1); }},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each line between a label and a jump to it, and again after itself
    // (a label defined twice).
    std::string text = std::string("a7:\n") + c.text + "\n" + c.text + "\n\tJMP a7\n\tJMP a16777216\na16777216:\n";
    program_builder parts;
    parts.label(7);
    c.give(parts);
    c.give(parts);
    parts.jump(opcode::jmp, 7);
    parts.jump(opcode::jmp, 16777216);
    parts.label(16777216);
    load_result by_parts = parts.finish();
    load_result by_text = load_program(text);
    ASSERT_EQ(by_parts.loaded.has_value(), by_text.loaded.has_value()) << by_text.error.message;
    if (!by_text.loaded) {
      EXPECT_EQ(by_parts.error.line, by_text.error.line);
      EXPECT_EQ(by_parts.error.message, by_text.error.message);
      continue;
    }
    expect_same(*by_parts.loaded, *by_text.loaded);
  }
}

}  // namespace
