// Our own compilers as the candidate: no difference at all, with --strict,
// on every program kelcheck makes, the driver's cases included. The
// programs as shipped and the builds with a tiny input buffer, which read
// the sources in many small pieces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

struct agreement_case {
  const char* compiler;
  const char* program;  // in the build folder
  const char* count;
};

void PrintTo(const agreement_case& c, std::ostream* out) { *out << c.program; }

class agreement : public testing::TestWithParam<agreement_case> {};

// Whether each count of the coverage line ("productions 43/43, ...") is
// all of what is reachable: the default COUNT reaches everything.
bool all_reached(const std::string& line) {
  std::size_t counts = 0;
  for (std::size_t slash = line.find('/'); slash != std::string::npos; slash = line.find('/', slash + 1)) {
    std::size_t begin = line.rfind(' ', slash) + 1, end = line.find_first_not_of("0123456789", slash + 1);
    if (line.compare(begin, slash - begin, line, slash + 1, end - slash - 1) != 0) return false;
    ++counts;
  }
  return counts == 5;
}

TEST_P(agreement, no_difference_with_strict) {
  const agreement_case& c = GetParam();
  kelcheck_outcome o = run_kelcheck({"--as", c.compiler, "--strict", "-n", c.count, "-j", "4"}, {built(c.program)});
  ASSERT_EQ(o.run.status, 0) << o.run.out << o.run.err;
  EXPECT_EQ(o.run.err, "");
  ASSERT_TRUE(o.report.is_object());
  EXPECT_EQ(o.report["faults"], 0);
  EXPECT_EQ(o.report["open_points"], 0);
  EXPECT_EQ(o.report["same"], o.report["programs"]);
  EXPECT_EQ(o.report["programs"], std::stoi(c.count) + 4);  // and the driver's four cases
  EXPECT_TRUE(o.report["groups"].empty());
  if (std::string(c.count) == "1000") {
    EXPECT_TRUE(all_reached(o.report["coverage"])) << o.report["coverage"];
  }
}

INSTANTIATE_TEST_SUITE_P(kelcheck, agreement,
                         testing::Values(agreement_case{"kelc", "kelc", "1000"},
                                         agreement_case{"kelc-proc", "kelc-proc", "1000"},
                                         agreement_case{"kelc-basic", "kelc-basic", "1000"},
                                         agreement_case{"kelc", "tiny/kelc", "300"},
                                         agreement_case{"kelc-proc", "tiny/kelc-proc", "300"},
                                         agreement_case{"kelc-basic", "tiny/kelc-basic", "300"}),
                         [](const testing::TestParamInfo<agreement_case>& info) {
                           std::string name = info.param.program;
                           for (char& c : name)
                             if (c == '/' || c == '-') c = '_';
                           return name;
                         });

// The usage message names the program as it was started, which for an
// interpreted compiler is its script: a candidate that gives itself
// another name than the command kelcheck started differs in nothing.
TEST(kelcheck_programs, the_usage_message_may_name_the_candidate_otherwise) {
  test_folder folder;
  std::string script = folder.file("wrapper.sh");
  write_file(script, "#!/bin/bash\nexec " + built("kelc") + " \"$@\"\n");
  chmod(script.c_str(), 0755);
  kelcheck_outcome o = run_kelcheck({"-n", "20", "--strict"}, {script});
  EXPECT_EQ(o.run.status, 0) << o.run.out;
  ASSERT_TRUE(o.report.is_object());
  EXPECT_EQ(o.report["faults"], 0);
}

// Two kelcheck runs with the same seed check the same programs; another
// seed checks others.
TEST(kelcheck_programs, the_same_seed_the_same_programs) {
  std::vector<std::string> command{planted("label_order.sh"), built("kelc")};
  kelcheck_outcome a = run_kelcheck({"-n", "200", "--seed", "7", "--no-shrink"}, command);
  kelcheck_outcome b = run_kelcheck({"-n", "200", "--seed", "7", "--no-shrink", "-j", "1"}, command);
  ASSERT_TRUE(a.report.is_object() && b.report.is_object());
  EXPECT_EQ(a.report["groups"], b.report["groups"]);
  EXPECT_EQ(a.report["coverage"], b.report["coverage"]);
}

}  // namespace
