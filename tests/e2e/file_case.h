// End-to-end cases of a program given a file and arguments: the file's
// path stands as "FILE" in the arguments and in the expected standard
// error (the path is appended when the arguments are empty).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct file_case {
  std::string name;
  std::string program;  // "kelvm", "kelrun", ...
  std::string file;     // the file's contents
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

inline void PrintTo(const file_case& c, std::ostream* os) { *os << c.program << " " << c.name; }

class FileCase : public testing::TestWithParam<file_case> {};

inline std::string file_case_name(const testing::TestParamInfo<file_case>& info) { return info.param.name; }

#define FILE_CASES(group, cases) INSTANTIATE_TEST_SUITE_P(group, FileCase, testing::ValuesIn(cases), file_case_name)
