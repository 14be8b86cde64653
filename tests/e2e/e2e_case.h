// End-to-end cases: a program run on a source file, with its standard
// output, standard error and exit status compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct e2e_case {
  std::string name;     // test name: letters, digits and underscores
  std::string program;  // "kelc", "kelc-proc" or "kelc-basic"
  std::string source;   // written to a file, the program's one argument
  std::string out;
  std::string err;
  int status;
};

inline void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.program << " " << c.name; }

class E2E : public testing::TestWithParam<e2e_case> {};

inline std::string case_name(const testing::TestParamInfo<e2e_case>& info) { return info.param.name; }

// Instantiates the table `cases` under `group`.
#define E2E_CASES(group, cases) INSTANTIATE_TEST_SUITE_P(group, E2E, testing::ValuesIn(cases), case_name)
