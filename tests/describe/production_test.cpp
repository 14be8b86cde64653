// Each line of code names the production whose action wrote it: one whose
// right side holds the token the line comes from, for every line of every
// example through each compiler; and for a few constructs, exactly which.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "describe/describe.h"
#include "frontend/grammar.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"
#include "tests/file_bytes.h"

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The grammar's name of the token spelled `text`, by the scanner's rules.
std::string token_symbol(std::string_view text) {
  // The first rule that fits decides, so fixed spellings such as keywords are tried before the
  // text can count as a name.
  for (const scanner_rule& rule : scanner_rules()) {
    // A regex rule's pattern is not a spelling to compare with; text that only such a rule could
    // match falls through to the last line.
    if (rule.action != rule_action::token || rule.kind == pattern_kind::regex) continue;
    // Literal patterns must match exactly, other kinds in any letter case: a keyword gives the
    // same token as "while" or "WHILE".
    if (rule.kind == pattern_kind::literal ? text == rule.pattern : lower(text) == lower(rule.pattern))
      return token_name(rule.token);
  }
  // `text` must not be empty, as its first character is read. "007" gives NUM, "x1" gives ID.
  return std::isdigit(static_cast<unsigned char>(text[0])) ? "NUM" : "ID";
}

// "statement: ID ASSIGN expression" gives ID, ASSIGN, expression. Without a colon, find returns
// npos, npos + 1 wraps to 0, and the whole text is split.
std::vector<std::string> right_side(std::string_view production) {
  std::istringstream words(std::string(production.substr(production.find(':') + 1)));
  std::vector<std::string> symbols;
  for (std::string word; words >> word;) symbols.push_back(word);
  return symbols;
}

// `symbol` is on the right side, or a symbol there has a production
// "X: symbol" (an operator's token, under `operator`).
bool derives(const grammar_text& g, std::string_view production, const std::string& symbol) {
  // The search goes one production deep. For "<", "expression: expression operator expression" has
  // no LT itself, but "operator: LT" supplies it. By the same step NUM is accepted for an
  // assignment, through "expression: NUM"; the exact production is left to ProductionOf.
  for (const std::string& part : right_side(production)) {
    if (part == symbol) return true;
    for (const char* p : g.productions)
      if (std::string_view(p) == part + ": " + symbol) return true;
  }
  return false;
}

std::vector<std::filesystem::path> sources() {
  std::vector<std::filesystem::path> found;
  for (const char* dir : {KELC_EXAMPLES_DIR, KELC_FIXTURE_DIR})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".kel") found.push_back(entry.path());
  // directory_iterator gives entries in no specified order; sorting makes each run visit the files
  // alike.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Production, EveryLineOfEveryExampleNamesOneWithItsToken) {
  std::size_t lines = 0;
  for (const compiler* chosen : all_compilers) {
    const grammar_text& g = chosen->grammar();
    for (const std::filesystem::path& path : sources()) {
      SCOPED_TRACE(std::string(chosen->name) + " " + path.filename().string());
      std::string source = file_bytes(path);
      described_program described = describe(*chosen, source);
      for (std::size_t i = 0; i < described.description.lines.size(); ++i) {
        const code_line& line = described.description.lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // Both or neither: a line with a token but no production, or the reverse, fails here and
        // is then skipped, since the checks below need both.
        EXPECT_EQ(line.production().has_value(), line.has_token());
        if (!line.has_token() || !line.production()) continue;
        // Rules count from 1 and g.productions from 0. These two are ASSERTs because a rule out of
        // range would make the index below invalid.
        ASSERT_GE(line.rule, 1u);
        ASSERT_LE(line.rule, g.productions.size());
        std::string_view production = g.productions[line.rule - 1];
        std::string symbol = token_symbol(described.description.token(line)->text(source));
        EXPECT_TRUE(derives(g, production, symbol)) << production << " for " << symbol;
        // Counted over all compilers and files, so that the test cannot pass by finding no sources
        // or no lines to check.
        ++lines;
      }
    }
  }
  EXPECT_GT(lines, 100u);  // the examples compile
}

// Label slots are filled as their statements are reduced, inner ones
// first, each found from the one filled before it: statements nested
// both ways (a loop in a branch, a branch in a loop) leave none unstamped.
TEST(Production, EveryLabelSlotOfNestedStatementsIsStamped) {
  // Even depths wrap the body in a loop, odd ones put it in both branches of an if and so double
  // it: six depths leave 8 copies of the first assignment, and the source holds the body twice, so
  // 16. Each inner if sits inside a begin-end block, which keeps an outer else from attaching to
  // it.
  std::string body = "x := x - 1";
  for (int depth = 0; depth < 6; ++depth)
    body = depth % 2 == 0 ? "while x > " + std::to_string(depth) + " do begin " + body + "; y := y + 1 end"
                          : "if y < " + std::to_string(depth) + " then " + body + " else begin " + body + " end";
  std::string source = "in/out x, y;\nbegin\n" + body + ";\n" + body + "\nend.\n";
  described_program described = describe(kelc_compiler, source);
  ASSERT_EQ(described.diagnostics, "");
  std::size_t stamped = 0;
  for (const code_line& line : described.description.lines) {
    EXPECT_EQ(line.production().has_value(), line.has_token());
    // Adds 1 for a line with a production and 0 otherwise.
    stamped += line.production().has_value();
  }
  EXPECT_GT(stamped, 100u);
}

// One line of output, its leading tab included and its line end left out.
struct expected_line {
  const char* text;
  const char* production;  // null: a line of the frame
};

struct construct_case {
  const char* name;
  // Given to compiler_named, whose result is dereferenced at once, so it must be a name that
  // function finds.
  const char* compiler;
  const char* source;
  std::vector<expected_line> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// construct_case; failures then show the case's name.
void PrintTo(const construct_case& c, std::ostream* os) { *os << c.name; }

class ProductionOf : public testing::TestWithParam<construct_case> {};

// Walks the output text and its description in step: line i of one belongs to entry i of the
// other.
TEST_P(ProductionOf, EachLine) {
  const construct_case& c = GetParam();
  const compiler& chosen = *compiler_named(c.compiler);
  described_program described = describe(chosen, c.source);
  const grammar_text& g = chosen.grammar();
  std::vector<expected_line> found;
  std::istringstream text(described.text);
  std::size_t i = 0;
  for (std::string line; std::getline(text, line); ++i) {
    ASSERT_LT(i, described.description.lines.size());
    std::optional<std::uint32_t> p = described.description.lines[i].production();
    // at() throws if the output has more lines than the case expects, which fails the test instead
    // of reading past the list.
    EXPECT_EQ(line, c.lines.at(i).text);
    // The std::string on the right makes this compare the characters, not two pointers.
    EXPECT_EQ(p ? g.productions[*p - 1] : "(none)",
              std::string(c.lines.at(i).production ? c.lines.at(i).production : "(none)"))
        << "line " << i + 1 << ": " << line;
  }
  // Catches output that stops early; the loop only checks lines that were written.
  EXPECT_EQ(i, c.lines.size());
}

constexpr const char* frame = nullptr;
// These strings are compared whole with the grammar's productions, so a change to a rule's wording
// or spacing must be repeated here.
constexpr const char* assign = "statement: ID ASSIGN expression";
constexpr const char* num = "expression: NUM";
constexpr const char* id = "expression: ID";
constexpr const char* op = "expression: expression operator expression";
constexpr const char* while_ = "statement: WHILE expression DO statement";
constexpr const char* if_else = "statement: IF expression THEN statement ELSE statement";
constexpr const char* if_ = "statement: IF expression THEN statement";

// A line belongs to the construct that wrote it, not to the statement around it: in "while x < 3
// do", the labels and jumps are the loop's, LOAD the name's, LIT 3 the number's and LT the
// operator's. "x := c" gives LIT 2 under "expression: ID", because the source names a constant
// there. $@5 and $@6 are Bison's names for actions inside a rule, numbered through the grammar, so
// adding one earlier changes these strings.
const construct_case construct_cases[] = {
    {"procedure_while_if_else_not",
     "kelc",
     "in/out x;\nconst c = 2;\nvar y;\nproc p;\n  x := c;\nbegin\n  while x < 3 do x := x + 1;\n  if not x then p() "
     "else y := x;\n  if y then y := 0\nend.\n",
     {{"\tCALL aGamma 1 1", frame},
      {"\tJMP 0", frame},
      {"p:", "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON"},
      {"\tLIT 2", id},
      {"\tSTO 2 1", assign},
      {"\tRET", "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON"},
      {"aGamma:", frame},
      {"a1:", while_},
      {"\tLOAD 1 1", id},
      {"\tLIT 3", num},
      {"\tLT", op},
      {"\tJFALSE a2", while_},
      {"\tLOAD 1 1", id},
      {"\tLIT 1", num},
      {"\tADD", op},
      {"\tSTO 1 1", assign},
      {"\tJMP a1", while_},
      {"a2:", while_},
      {"\tLOAD 1 1", id},
      {"\tNOT", "expression: NOT expression"},
      {"\tJFALSE a3", if_else},
      {"\tCALL p 0 0", "statement: ID OPEN CLOSE"},
      {"\tJMP a4", if_else},
      {"a3:", if_else},
      {"\tLOAD 1 1", id},
      {"\tSTO 0 1", assign},
      {"a4:", if_else},
      {"\tLOAD 0 1", id},
      {"\tJFALSE a5", if_},
      {"\tLIT 0", num},
      {"\tSTO 0 1", assign},
      {"a5:", if_},
      {"\tRET", frame}}},
    // A dropped assignment leaves no line behind: the next is the loop's.
    {"dropped_assignment",
     "kelc-basic",
     "const c = 1;\nvar v;\nwhile v do begin c := 2; v := 0 end.\n",
     {{"\tCALL aGamma 1 1", frame},
      {"\tJMP 0", frame},
      {"aGamma:", frame},
      {"a1:", while_},
      {"\tLOAD 0 1", id},
      {"\tJFALSE a2", while_},
      {"\tLIT 0", num},
      {"\tSTO 0 1", assign},
      {"\tJMP a1", while_},
      {"a2:", while_},
      {"\tRET", frame}}},
};

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Constructs, ProductionOf, testing::ValuesIn(construct_cases),
                         [](const testing::TestParamInfo<construct_case>& info) { return info.param.name; });

}  // namespace
