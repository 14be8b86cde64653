// describe() compiles exactly as the programs do, and its description of
// every line of the program text agrees with what the line is: each
// example and fixture, and programs with errors, through each compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

// Compares describe() with the compiler programs, then checks the origin recorded for each line of
// the program text. Every pairing of a compiler and a source is one parameterized case. The test
// compares output, messages and exit status with a real run, then check_lines() splits the text,
// sets the frame's lines apart and passes the rest to check_line(). That function reads the line's
// mnemonic and decides from it which source token the line may come from. Line numbers in the
// description count from 1, while the vectors of lines count from 0.
struct source_case {
  std::string name;
  std::string text;
};

// The stem of each file becomes part of a test name, and those must be unique, so two files in the
// searched directories may not share a stem.
std::vector<source_case> sources() {
  std::vector<source_case> found;
  for (const char* dir : {KELC_EXAMPLES_DIR, KELC_FIXTURE_DIR})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".kel") found.push_back({entry.path().stem().string(), file_bytes(entry.path())});
  std::sort(found.begin(), found.end(), [](const source_case& a, const source_case& b) { return a.name < b.name; });
  found.push_back({"errors_of_every_kind",
                   "in/out x;\nconst c = 7;\nvar v, v;\nproc p;\n  var a;\n  a := x + c;\n  x := a;\nbegin\n  "
                   "c := 1;\n  x := p;\n  v();\n  w := 2;\n  if not x then p() else x := 0\nend.\n"});
  found.push_back({"syntax_error_after_the_end", "in/out x;\nwhile x < 3 do x := x + 1. x\n"});
  found.push_back({"stray_bytes", "in/out x;\nx := 1 $ + 2 @.\n"});
  return found;
}

// Used to compare source tokens without regard to case. The cast matters because std::tolower is
// undefined for negative char values.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A line counts when its line feed is found, so text after the last one is dropped: "a1:\n\tRET\n"
// gives two lines. The views point into `text`, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// What the token of an instruction or label line must be.
void check_line(const program_description& d, std::string_view source, std::string_view line, const code_line& origin,
                std::uint32_t number) {
  SCOPED_TRACE(std::string(line) + " (line " + std::to_string(number) + ")");
  // Must stop the function here, since the next line dereferences the token.
  ASSERT_TRUE(origin.has_token());
  std::string_view token_text = d.token(origin)->text(source);
  std::string token = lower(token_text);
  std::string_view instruction = line[0] == '\t' ? line.substr(1) : line;
  std::string mnemonic(instruction.substr(0, instruction.find(' ')));
  // Splits at the first space: "LOAD 0 1" gives the mnemonic "LOAD" and the operand "0 1". A line
  // without a space, such as "ADD", has an empty operand.
  std::string operand(instruction.find(' ') == std::string_view::npos ? "" : instruction.substr(mnemonic.size() + 1));
  std::string name = origin.use() ? std::string(d.uses[*origin.use()].name.text(source)) : "";
  if (line[0] != '\t') {
    // A label belongs to a procedure if some block records this line number as its label's. Other
    // labels come from while, if or else.
    bool procedure =
        std::any_of(d.blocks.begin(), d.blocks.end(), [&](const block& b) { return b.label_line == number; });
    if (procedure) {
      // Compares the token as spelled in the source, not in lower case, because the label repeats
      // the procedure's name.
      EXPECT_EQ(std::string(token_text) + ":", std::string(line));
    } else {
      EXPECT_TRUE(token == "while" || token == "if" || token == "else") << token;
    }
  } else if (mnemonic == "LOAD" || mnemonic == "STO" || mnemonic == "CALL") {
    EXPECT_EQ(name, token_text);
    if (mnemonic == "CALL") {
      // The operand of a CALL also holds the level difference and count, so just its first word is
      // the name: "p 0 0" gives "p".
      EXPECT_EQ(operand.substr(0, operand.find(' ')), name);
    }
  } else if (mnemonic == "LIT") {
    // A literal that comes from a named constant has the name as its token, so its digits are
    // checked against the declaration: with const c = 7, a use of c gives LIT 7. A number written
    // in place must equal its own token.
    if (origin.use())
      EXPECT_EQ(d.declarations[*d.uses[*origin.use()].declaration].value, operand);
    else
      EXPECT_EQ(token, operand);
  } else if (mnemonic == "JFALSE") {
    EXPECT_TRUE(token == "do" || token == "then") << token;
  } else if (mnemonic == "JMP") {
    // A JMP either returns to the start of a loop, from "while", or skips the second branch of a
    // conditional, from "else".
    EXPECT_TRUE(token == "while" || token == "else") << token;
  } else if (mnemonic == "RET") {
    // This is the RET of a procedure; the one that ends the program is a frame line and does not
    // come here.
    EXPECT_EQ(token, ";");
  } else {
    const std::string_view* found = std::find(std::begin(mnemonics), std::end(mnemonics), mnemonic);
    // Keeps the end position of the table from being turned into an opcode below. The index in
    // `mnemonics` is the opcode's number.
    ASSERT_NE(found, std::end(mnemonics)) << mnemonic;
    std::string_view spelled = sign(static_cast<opcode>(found - std::begin(mnemonics)));
    ASSERT_FALSE(spelled.empty()) << mnemonic;
    EXPECT_EQ(token, spelled);
  }
}

// The frame's lines have no token: the first two, "aGamma:" and the last.
void check_lines(const described_program& described, std::string_view source) {
  const program_description& d = described.description;
  std::vector<std::string_view> lines = split_lines(described.text);
  ASSERT_EQ(d.lines.size(), lines.size());
  // A compile that writes no program has no lines, and must leave before the main block's label is
  // looked up.
  if (lines.empty()) return;
  std::uint32_t main_label = d.blocks[0].label_line;
  ASSERT_GT(main_label, 2u);
  EXPECT_EQ(lines[main_label - 1], "aGamma:");
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    bool frame = i < 2 || i + 1 == main_label || i + 1 == lines.size();
    EXPECT_EQ(d.lines[i].has_token(), !frame) << "line " << i + 1;
    if (!frame) check_line(d, source, lines[i], d.lines[i], i + 1);
  }
  // A label line of 0 marks a block whose label is not in the text, and subtracting 1 from it
  // would wrap around.
  for (const block& b : d.blocks)
    if (b.label_line != 0) {
      EXPECT_EQ(lines[b.label_line - 1], b.label + ":");
    }
}

struct exactness_case {
  std::string compiler;
  source_case source;
};

void PrintTo(const exactness_case& c, std::ostream* os) { *os << c.compiler << " " << c.source.name; }

class Exactness : public testing::TestWithParam<exactness_case> {};

TEST_P(Exactness, AsTheProgramAndLineByLine) {
  const exactness_case& c = GetParam();
  described_program described = describe(*compiler_named(c.compiler), c.source.text);
  temp_file file(c.source.text);
  run_request request;
  request.program = c.compiler;
  request.args = {file.path()};
  run_result run = run_program(request);
  EXPECT_EQ(described.text, run.out);
  EXPECT_EQ(described.diagnostics, run.err);
  EXPECT_EQ(described.status, run.status);
  // Joining the messages by their own offsets must give back the whole text, which shows that none
  // is missing, overlapping or out of order.
  std::string joined;
  for (const diagnostic& d : described.description.diagnostics) joined += d.text_in(described.diagnostics);
  EXPECT_EQ(joined, described.diagnostics);
  check_lines(described, c.source.text);
}

std::vector<exactness_case> cases() {
  std::vector<exactness_case> all;
  for (const compiler* chosen : all_compilers)
    for (const source_case& source : sources()) all.push_back({chosen->name, source});
  return all;
}

// Compiler and source name together keep the cases apart, as the same source runs once for each
// compiler.
std::string case_name(const testing::TestParamInfo<exactness_case>& info) {
  std::string name = info.param.compiler + "_" + info.param.source.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Describe, Exactness, testing::ValuesIn(cases()), case_name);

}  // namespace
