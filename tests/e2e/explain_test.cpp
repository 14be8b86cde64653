// kelrun --explain and --automaton end to end: the command lines they
// take, and the explanations of a few short programs, compared with the
// files beside them in fixtures/explain (NAME.kel, explained as
// NAME.COMPILER.out, NAME.names.COMPILER.out for --explain=names, or
// NAME.json.COMPILER.out for --explain=json). The
// report's content and the explanation's agreement with the tables are
// checked in tests/explain.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/file_case.h"
#include "tests/e2e/run.h"

namespace {

const std::string usage =
    " (usage: kelrun [--proc | --basic] --explain[=names|=json] SOURCE | --automaton | --automaton=dot [SOURCE])\n";

// The explanation with each long line joined again: kelrun breaks a line
// longer than 120 columns at blanks and indents what follows four blanks
// more.
std::string unwrapped(const std::string& text) {
  std::string joined;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string_view line(text.data() + at, end - at);
    if (line.starts_with("    ") && !joined.empty()) {
      joined.back() = ' ';
      joined += line.substr(line.find_first_not_of(' '));
    } else {
      joined += line;
    }
    joined += '\n';
  }
  return joined + text.substr(at);
}

// Every line of `text` fits 120 columns.
std::size_t longest_line(const std::string& text) {
  std::size_t longest = 0;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    longest = std::max(longest, end - at);
  return longest;
}

std::vector<file_case> command_lines() {
  return {
      {"automaton_takes_no_source",
       "kelrun",
       "",
       {"--automaton", "FILE"},
       "",
       "kelrun: 'FILE' does not go with --automaton" + usage,
       2},
      {"explain_of_one_compiler",
       "kelrun",
       "",
       {"--proc", "--explain", "--basic", "FILE"},
       "",
       "kelrun: --proc and --basic exclude each other" + usage,
       2},
      {"views",
       "kelrun",
       "",
       {"--explain=tree", "FILE"},
       "",
       "kelrun: '--explain=tree': --explain shows the steps or, with =names, the name tables or, with =json, the "
       "steps as JSON; --automaton is text or, with =dot, for Graphviz" +
           usage,
       2},
      {"automaton_dot_takes_one_source",
       "kelrun",
       "",
       {"--automaton=dot", "FILE", "FILE"},
       "",
       "kelrun: 'FILE' does not go with --automaton" + usage,
       2},
      {"one_view", "kelrun", "", {"--automaton", "--explain", "FILE"}, "", "kelrun: one view at a time" + usage, 2},
      {"explain_needs_a_source", "kelrun", "", {"--explain"}, "", "kelrun: no source named" + usage, 2},
      {"explain_runs_nothing",
       "kelrun",
       "",
       {"--explain", "FILE", "x=1"},
       "",
       "kelrun: 'x=1' does not go with --explain" + usage,
       2},
      {"explain_takes_no_run_options",
       "kelrun",
       "",
       {"--explain", "--trace", "FILE"},
       "",
       "kelrun: '--trace' does not go with --explain" + usage,
       2},
      {"missing_source",
       "kelrun",
       "",
       {"--explain", "/nonexistent/p.kel"},
       "",
       "kelrun: /nonexistent/p.kel: No such file or directory\n",
       2},
      // A message may quote any byte of the source, NUL too.
      {"nul_in_a_message",
       "kelrun",
       std::string("\0", 1),
       {"--basic", "--explain", "FILE"},
       "read    $end, line 1\n  message \\n\\nLEXICAL ERROR (Line 1): Unexpected character \"" + std::string(1, '\0') +
           "\"\n"
           "reduce  rule 3, const_decls:, to state 3 [0 const_decls 3]\n"
           "reduce  rule 8, var_decls:, to state 8 [0 const_decls 3 var_decls 8]\n"
           "syntax error in state 8 on $end; expected: BEGN IF WHILE ID\n"
           "  message SYNTACTIC ERROR (Line 1): syntax error, unexpected $end, expecting BEGN or IF or WHILE or ID\n"
           "  message  1 syntactic errors occured\n"
           "end     status 1\n",
       "",
       1},
      // kelrun reads the source itself: the compile never meets a directory.
      {"directory", "kelrun", "", {"--explain", "/"}, "", "kelrun: /: Is a directory\n", 2},
  };
}

FILE_CASES(ExplainCommandLines, command_lines());

TEST(ExplainStandardInput, IsASource) {
  run_result r = run_program({"kelrun",
                              {"--basic", "--explain=names", "-"},
                              "var x; x := 1.",
                              false,
                              stdout_mode::pipe,
                              std::nullopt,
                              std::nullopt});
  EXPECT_EQ(r.out,
            "line 1: declare x at level 0: variable, offset 1\n  table: x (variable of level 0, offset 1)\n"
            "end     status 0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

struct golden {
  std::string program;  // the fixture's name
  std::string option;   // --explain, --explain=names or --explain=json
  std::string compiler;
  int status;
};

void PrintTo(const golden& g, std::ostream* os) { *os << g.program << " " << g.option << " " << g.compiler; }

class Explanation : public testing::TestWithParam<golden> {};

TEST_P(Explanation, IsTheGolden) {
  const golden& g = GetParam();
  std::vector<std::string> args{g.option, std::string(KELC_FIXTURE_DIR) + "/explain/" + g.program + ".kel"};
  if (g.compiler != "kelc") args.insert(args.begin(), g.compiler == "kelc-proc" ? "--proc" : "--basic");
  std::string view = g.option == "--explain" ? "." : "." + g.option.substr(10) + ".";
  run_result r = run_program({"kelrun", args, std::nullopt, false, stdout_mode::pipe, std::nullopt, std::nullopt});
  EXPECT_EQ(r.out, fixture("explain/" + g.program + view + g.compiler + ".out"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, g.status);
}

// The dangling else goes to the inner if; q's x is p's in kelc, the
// header's (p's own a duplicate) in kelc-proc; a syntax error with its
// expected tokens. The tables: kelc's by level, an inner a beside the
// outer ones, p's names gone once r begins at its level, a duplicate b
// refused; kelc-proc's one table of every name, long enough to show only
// its first and last ones.
INSTANTIATE_TEST_SUITE_P(
    Goldens, Explanation,
    testing::Values(
        golden{"dangling-else", "--explain", "kelc", 0}, golden{"dangling-else-basic", "--explain", "kelc-basic", 0},
        golden{"hiding", "--explain", "kelc", 0}, golden{"hiding", "--explain", "kelc-proc", 0},
        golden{"hiding", "--explain=names", "kelc", 0}, golden{"hiding", "--explain=names", "kelc-proc", 0},
        golden{"tables", "--explain=names", "kelc", 0}, golden{"tables", "--explain=names", "kelc-proc", 0},
        golden{"syntax-error", "--explain", "kelc", 1}, golden{"syntax-error-basic", "--explain", "kelc-basic", 1},
        golden{"hiding", "--explain=json", "kelc", 0}, golden{"syntax-error-basic", "--explain=json", "kelc-basic", 1}),
    [](const testing::TestParamInfo<golden>& info) {
      std::string name = info.param.program + "_" + info.param.option.substr(2) + "_" + info.param.compiler;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// 200 nested nots fill the stack: the last shift of one shows the top of
// the stack (its bottom elided), and the next cannot be shifted. The
// declarations take stack entries, fewer in kelc-basic: it shifts more.
TEST(ExplainStackLimit, IsReachedAtTheLastNot) {
  struct deep {
    std::vector<std::string> options;
    std::string source;
    int not_state;
    int shifts;
  };
  for (const deep& d : {deep{{"--explain"}, "in/out x;\nx := " + repeated("not ", 200) + "x.", 40, 188},
                        deep{{"--basic", "--explain"}, "var x;\nx := " + repeated("not ", 200) + "x.", 26, 194}}) {
    temp_file source(d.source);
    std::vector<std::string> args = d.options;
    args.push_back(source.path());
    run_result r = run_program({"kelrun", args, std::nullopt, false, stdout_mode::pipe, std::nullopt, std::nullopt});
    EXPECT_LE(longest_line(r.out), 120u);
    r.out = unwrapped(r.out);
    std::string last_shift = "shift   NOT to state " + std::to_string(d.not_state) + " [0 ... 186 more ..." +
                             repeated(" NOT " + std::to_string(d.not_state), 12) + "]\n";
    std::string end = last_shift +
                      "read    NOT \"not\", line 2\n"
                      "stack full: 199 entries, no room for another\n"
                      "  message SYNTACTIC ERROR (Line 2): memory exhausted\n"
                      "end     status 1\n";
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    int shifts = 0;
    for (std::size_t at = 0; (at = r.out.find("\nshift   NOT ", at)) != std::string::npos; ++at) ++shifts;
    EXPECT_EQ(shifts, d.shifts);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
  }
}

// kelc-proc's one table keeps every name of the program, and its line
// goes with every step of --explain=names: a large table shows its first
// name, how many are left out, and its last 12, so that the output grows
// with the declarations, not with their square. 20 procedures of 20
// procedures each: 421 names, no line longer than a few hundred bytes.
TEST(ExplainNames, OneTableLineStaysShort) {
  std::string source = "in/out x;\n";
  for (int i = 0; i < 20; ++i) {
    source += "proc p" + std::to_string(i) + ";\n";
    for (int j = 0; j < 20; ++j) source += "  proc q" + std::to_string(i) + "z" + std::to_string(j) + "; x := 1;\n";
    source += "  x := 2;\n";
  }
  temp_file file(source + "x := 3.\n");
  run_request request;
  request.program = "kelrun";
  request.args = {"--proc", "--explain=names", file.path()};
  run_result r = run_program(request);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_LE(longest_line(r.out), 120u);
  r.out = unwrapped(r.out);
  std::size_t lines = 0, longest = 0;
  for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
    longest = std::max(longest, end - at);
  EXPECT_EQ(lines, 2525u);
  EXPECT_LE(longest, 700u);
  std::string last = "  table: x (variable of level 0, offset 1), ... 408 more ...";
  for (int j = 8; j < 20; ++j) last += ", q19z" + std::to_string(j) + " (procedure of level 2, 0 variables)";
  EXPECT_NE(r.out.find(last + "\nend     status 0\n"), std::string::npos) << r.out.substr(r.out.size() - 1000);
}

}  // namespace
