// Planted mistakes: scripts that alter what our compiler reads or writes
// (tests/kelcheck/planted/), and kelc-proc checked as kelc (one name table:
// hiding broken). Each must be caught, its example shrunk to a few lines
// and explained with the right production or message.
#include <gtest/gtest.h>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

struct planted_case {
  const char* name;
  std::vector<std::string> command;  // script then compiler, relative to their folders
  const char* signature;             // a part of a group's signature
  const char* explanation;           // a part of that group's explanation
  std::size_t most_lines;            // of its shrunk program
  // Its differences are nowhere near an open point: none is taken for one.
  bool no_open_points = false;
};

void PrintTo(const planted_case& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> command_of(const planted_case& c) {
  if (c.command.size() == 1) return {built(c.command[0])};
  return {planted(c.command[0]), built(c.command[1])};
}

// The default COUNT; under the sanitizers, where every run of the candidate
// (itself sanitized) costs many times more, the first 500 programs: all of
// the covering ones, scanner corners and stack limits included.
std::vector<std::string> at_default_count(std::vector<std::string> options) {
#ifdef KELCHECK_SANITIZED
  options.insert(options.begin(), {"-n", "500"});
#endif
  return options;
}

class planted_mistake : public testing::TestWithParam<planted_case> {};

TEST_P(planted_mistake, caught_shrunk_and_explained) {
  const planted_case& c = GetParam();
  kelcheck_outcome o = run_kelcheck(at_default_count({"-j", "4"}), command_of(c));
  ASSERT_EQ(o.run.status, 1) << o.run.out << o.run.err;
  ASSERT_TRUE(o.report.is_object());
  const nlohmann::json* found = nullptr;
  for (const nlohmann::json& g : o.report["groups"])
    if (g["signature"].get<std::string>().find(c.signature) != std::string::npos) found = &g;
  ASSERT_NE(found, nullptr) << o.run.out;
  std::string explanation;
  for (const nlohmann::json& line : (*found)["explanation"]) explanation += line.get<std::string>() + "\n";
  EXPECT_NE(explanation.find(c.explanation), std::string::npos) << explanation;
  EXPECT_LE(line_count((*found)["reduced"]), c.most_lines) << (*found)["reduced"];
  if (c.no_open_points) {
    EXPECT_EQ(o.report["open_points"], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    kelcheck, planted_mistake,
    testing::Values(
        planted_case{"comment_lines", {"comment_lines.sh", "kelc"}, "syntax error", "(Line 2)", 3},
        planted_case{"message_newline",
                     {"message_newline.sh", "kelc"},
                     "a message differs: not declared",
                     "the reference's message is 'not declared'",
                     3},
        planted_case{"label_order",
                     {"label_order.sh", "kelc"},
                     "statement: WHILE expression DO statement",
                     "the reference writes it for the 'while'",
                     4,
                     true},
        planted_case{"no_stdin",
                     {"no_stdin.sh", "kelc"},
                     "stderr: an extra message; status 1 for 0",
                     "got \"cannot open prog.kel\\n\"",
                     2},
        planted_case{
            "status_zero", {"status_zero.sh", "kelc"}, "status 0 for 1", "status: expected 1 (a syntax error", 1},
        planted_case{"count_line",
                     {"count_line.sh", "kelc"},
                     "a message missing: count of syntax errors",
                     "expected \" 1 syntactic errors occured\\n\"",
                     1},
        planted_case{"lexical_line",
                     {"lexical_line.sh", "kelc"},
                     "a message differs: lexical error",
                     "LEXICAL ERROR (Line 2)",
                     2},
        planted_case{"cr_blank", {"cr_blank.sh", "kelc"}, "lexical error", "about the '\\r'", 2},
        planted_case{"nul_end", {"nul_end.sh", "kelc"}, "lexical error", "about the '\\x00'", 2},
        planted_case{"message_on_stdout",
                     {"message_on_stdout.sh", "kelc"},
                     "a message missing: not declared",
                     "got \"ERROR (line",
                     3},
        planted_case{"last_ret",
                     {"last_ret.sh", "kelc"},
                     "a line missing, the program's frame",
                     "expected \"\\tRET\", got the end of the output",
                     2},
        planted_case{
            "tab_as_spaces", {"tab_as_spaces.sh", "kelc"}, "a line differs", "\", got \"    CALL aGamma 1 ", 2},
        planted_case{"stack_short",
                     {"stack_short.sh", "kelc"},
                     "stdout: a line missing, the program's frame; stderr: an extra message; status 1 for 0",
                     "got \"SYNTACTIC ERROR (Line 1): memory exhausted\\n\"",
                     2},
        planted_case{"hiding_broken", {"kelc-proc"}, "stderr: an extra message", "is already declared", 6}),
    [](const testing::TestParamInfo<planted_case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Another choice on an open point is no fault, unless --strict: the same
// differences are then faults, as many as there were open points. The
// choices: "\tLIT 0" for an undeclared name in an expression, where ours
// writes nothing; "\tLIT 0" for a number beyond 2147483647; a byte above
// 127 skipped as white space.
class other_choice : public testing::TestWithParam<const char*> {};

TEST_P(other_choice, is_an_open_point_and_a_fault_with_strict) {
  std::vector<std::string> command{planted(GetParam()), built("kelc")};
  kelcheck_outcome lenient = run_kelcheck(at_default_count({"-j", "4", "--no-shrink"}), command);
  ASSERT_EQ(lenient.run.status, 0) << lenient.run.out;
  ASSERT_TRUE(lenient.report.is_object());
  EXPECT_EQ(lenient.report["faults"], 0);
  EXPECT_GT(lenient.report["open_points"], 0);
  kelcheck_outcome strict = run_kelcheck(at_default_count({"-j", "4", "--no-shrink", "--strict"}), command);
  ASSERT_EQ(strict.run.status, 1);
  EXPECT_EQ(strict.report["open_points"], 0);
  EXPECT_EQ(strict.report["faults"], lenient.report["open_points"]);
}

INSTANTIATE_TEST_SUITE_P(kelcheck, other_choice, testing::Values("refused_text.sh", "wide_zero.sh", "high_bytes.sh"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace

namespace {

// A wrong LIT is a fault wherever it is not a wide number's own line, even
// in a program that has one: nearly every program it changes is a fault
// (the few open points are a LIT just where a refused name's code would
// have been, which another choice there may change too).
TEST(open_point, is_taken_only_at_its_lines) {
  std::vector<std::string> command{planted("lit_one_zero.sh"), built("kelc")};
  kelcheck_outcome o = run_kelcheck(at_default_count({"-j", "4", "--no-shrink"}), command);
  ASSERT_EQ(o.run.status, 1) << o.run.out;
  ASSERT_TRUE(o.report.is_object());
  std::size_t faults = o.report["faults"], open = o.report["open_points"];
  EXPECT_GT(faults, 50u);
  EXPECT_LT(open * 50, faults) << o.run.out;
}

}  // namespace

namespace {

// A candidate with two mistakes (labels in the wrong order, and status 0
// after a syntax error): a program cut short while shrinking a group of the
// one shows the other too, and is not taken. Each group's shrunk program,
// checked again, differs in its group's way.
TEST(shrinking, never_drifts_to_another_fault) {
  test_folder folder;
  std::string save = folder.file("saved");
  std::vector<std::string> command{planted("label_order.sh"), planted("status_zero.sh"), built("kelc")};
  std::string loop = std::string(KELC_FIXTURE_DIR) + "/kelc-worked-example.kel";
  kelcheck_outcome o = run_kelcheck({"-n", "0", "-j", "4", "--save", save}, command, 120, {loop});
  ASSERT_EQ(o.run.status, 1) << o.run.out;
  std::size_t groups = o.report["groups"].size(), shrunk = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const nlohmann::json& group = o.report["groups"][g];
    if (!group["shrunk"].get<bool>()) continue;
    ++shrunk;
    std::string reduced = save + "/group-" + std::to_string(g + 1) + "/reduced.kel";
    kelcheck_outcome again = run_kelcheck({"-n", "0", "--no-shrink"}, command, 120, {reduced});
    bool same_way = false;
    for (const nlohmann::json& h : again.report["groups"])
      same_way |= h["made_for"] == reduced && h["signature"] == group["signature"];
    EXPECT_TRUE(same_way) << group["signature"] << "\n" << again.run.out;
  }
  EXPECT_GE(shrunk, 1u) << o.run.out;
}

}  // namespace
