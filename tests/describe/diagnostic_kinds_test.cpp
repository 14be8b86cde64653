// Every message form that each compiler writes is described with its kind,
// the line its text names and the token it is about: compared with what
// the compiler program writes on standard error, message by message.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "frontend/tokens.h"
#include "tests/e2e/run.h"

namespace {

// Runs small faulty sources through the real compiler program and through describe(), and holds
// the described messages against a table written by hand. The two message texts must first be
// equal byte for byte, because the offsets of each described message are then used to cut that
// text. Walking the messages in order shows that they cover the text without gaps, and that kind,
// line, token and token code are those of the table. The table is built in cases(), which shares
// some sources between kelc and kelc-proc.
constexpr std::int16_t none = diagnostic::none_code;

// Entries are written as aggregates, so trailing members may be left out: {k::lexical_error, 11,
// "$"} gets no token code and is not at the first token.
struct expected_diagnostic {
  diagnostic_kind kind;
  std::uint32_t line;        // 0: the text names none
  std::string token;         // the token's text; "" for none
  std::int16_t code = none;  // the token's code
  bool at_first_token = false;
};

struct kinds_case {
  std::string name;
  std::string compiler;
  std::string source;
  std::vector<expected_diagnostic> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// kinds_case. Failures then show the case's name instead of its raw members.
void PrintTo(const kinds_case& c, std::ostream* os) { *os << c.name; }

using k = diagnostic_kind;

// 200 open parentheses are deep enough that all three compilers are expected to run out of parser
// stack at a "(".
const std::string nested = std::string(200, '(') + "1" + std::string(200, ')');

// Semantic errors of every kind and lexical errors, through kelc and
// kelc-proc alike (the duplicate's text ends without a line feed).
const std::string semantic =
    "in/out x;\nconst c = 7;\nvar v, v;\nproc p;\n  x := c;\nbegin\n  c := 1;\n  x := p;\n  v();\n  c();\n  w := 2 "
    "$;\n  x := 1 @\nend.\n";
const std::vector<expected_diagnostic> semantic_expected = {
    {k::already_declared, 3, "v", ID}, {k::not_a_variable, 7, "c", ID},   {k::not_a_variable, 8, "p", ID},
    {k::not_a_procedure, 9, "v", ID},  {k::not_a_procedure, 10, "c", ID}, {k::lexical_error, 11, "$"},
    {k::not_declared, 11, "w", ID},    {k::lexical_error, 12, "@"},
};

std::vector<kinds_case> cases() {
  std::vector<kinds_case> all;
  for (const char* compiler : {"kelc", "kelc-proc"}) {
    std::string c = compiler;
    all.push_back({c + "_semantic_and_lexical", c, semantic, semantic_expected});
    all.push_back({c + "_syntax_error_at_the_first_token",
                   c,
                   "\n  const c = 1;\nbegin x := c end.\n",
                   {{k::syntax_error, 2, "const", CONST, true}, {k::syntax_error_count, 0, ""}}});
    all.push_back({c + "_syntax_error_later",
                   c,
                   "in/out x;\nbegin\n  x := (x\nend.\n",
                   {{k::syntax_error, 4, "end", END}, {k::syntax_error_count, 0, ""}}});
    all.push_back({c + "_syntax_error_at_the_end",
                   c,
                   "// nothing\n",
                   {{k::syntax_error, 2, "", END_OF_INPUT, true}, {k::syntax_error_count, 0, ""}}});
    all.push_back({c + "_stack_exhausted", c, "in/out x;\nx := " + nested + ".", {{k::stack_exhausted, 2, "(", OPEN}}});
  }
  all.push_back({"kelc-basic_semantic",
                 "kelc-basic",
                 "const c = 7;\nvar v, v;\nbegin\n  c := 1;\n  v := c + w\nend.\n",
                 {{k::already_declared, 2, "v", ID}, {k::not_a_variable, 4, "c", ID}, {k::not_declared, 5, "w", ID}}});
  // The escape \x01 ends at the full stop. A hexadecimal digit directly after it would become part
  // of the escape.
  all.push_back({"kelc-basic_lexical", "kelc-basic", "var x;\nx := 1 \x01.\n", {{k::lexical_error, 2, "\x01"}}});
  all.push_back({"kelc-basic_header",
                 "kelc-basic",
                 "in/out x;\nx := 1.\n",
                 {{k::syntax_error, 1, "in/out", INOUT, true}, {k::syntax_error_count, 0, ""}}});
  all.push_back(
      {"kelc-basic_stack_exhausted", "kelc-basic", "x := " + nested + ".", {{k::stack_exhausted, 1, "(", OPEN}}});
  return all;
}

// The N of "(Line N)" or "(line N)" in a message's text; 0 for none.
std::uint32_t named_line(std::string_view text) {
  for (std::string_view start : {"(Line ", "(line "}) {
    std::size_t at = text.find(start);
    if (at == std::string_view::npos) continue;
    return static_cast<std::uint32_t>(std::stoul(std::string(text.substr(at + start.size()))));
  }
  return 0;
}

class DiagnosticKinds : public testing::TestWithParam<kinds_case> {};

TEST_P(DiagnosticKinds, AsTheCompilerWritesThem) {
  const kinds_case& c = GetParam();
  temp_file file(c.source);
  run_request request;
  request.program = c.compiler;
  request.args = {file.path()};
  run_result run = run_program(request);
  described_program described = describe(*compiler_named(c.compiler), c.source);
  // An ASSERT, since the offsets checked below are taken to apply to both texts.
  ASSERT_EQ(described.diagnostics, run.err);
  const auto& made = described.description.diagnostics;
  ASSERT_EQ(made.size(), c.expected.size()) << run.err;
  std::size_t at = 0;  // where the next message begins in what the compiler wrote
  for (std::size_t i = 0; i < made.size(); ++i) {
    const diagnostic& d = made[i];
    const expected_diagnostic& e = c.expected[i];
    std::string_view text = d.text_in(described.diagnostics);
    SCOPED_TRACE(std::string(text));
    // Each message must begin where the one before ended; together with the check after the loop
    // this leaves no byte of the output undescribed.
    ASSERT_EQ(d.begin, at);
    at = d.end;
    EXPECT_EQ(d.kind, e.kind);
    EXPECT_EQ(d.line, e.line);
    EXPECT_EQ(d.line, named_line(text));
    // A missing token and the empty token at the end of input both read as "" here; the token code
    // below tells them apart.
    EXPECT_EQ(d.token ? std::string(d.token->text(c.source)) : std::string(), e.token);
    if (d.token) {
      EXPECT_EQ(d.token->line, e.line);
    }
    EXPECT_EQ(d.token_code, e.code);
    EXPECT_EQ(d.at_first_token, e.at_first_token);
  }
  EXPECT_EQ(at, run.err.size());
}

// Test names may hold just letters, digits and underscores, so "kelc-proc" becomes "kelc_proc".
// Names must still differ after the replacement.
std::string case_name(const testing::TestParamInfo<kinds_case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Describe, DiagnosticKinds, testing::ValuesIn(cases()), case_name);

}  // namespace
