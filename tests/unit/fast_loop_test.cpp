// The fast loop against the exact stepper, outside the fuzz builds: every
// example (as each compiler that takes it without a message writes it,
// with the values its NAME.expected gives), and every kept fuzz seed and
// finding for the machine, run both ways and must end alike
// (tests/fuzz/machine_checks.h, the fuzzer's own checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compilers.h"
#include "tests/file_bytes.h"
#include "tests/fuzz/machine_checks.h"
#include "tests/unit/compile_in_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = KELC_SOURCE_DIR;

std::vector<fs::path> files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

std::string test_name(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The values of an example's header, from the kelrun command line that
// opens its NAME.expected ("$ kelrun examples/gcd.kel a=1071 b=462").
std::vector<std::int64_t> values_of(const fs::path& example) {
  std::istringstream command(file_bytes(fs::path(example).replace_extension(".expected")));
  std::string line, word;
  std::getline(command, line);
  std::istringstream words(line);
  std::vector<std::int64_t> values;
  while (words >> word)
    if (auto equals = word.find('='); equals != std::string::npos)
      values.push_back(std::stoll(word.substr(equals + 1)));
  return values;
}

class ExampleProgram : public testing::TestWithParam<fs::path> {};

TEST_P(ExampleProgram, FastLoopAgreesWithSingleSteps) {
  std::string source = file_bytes(GetParam());
  std::vector<std::int64_t> values = values_of(GetParam());
  int programs = 0;
  for (const compiler* chosen : all_compilers) {
    compiled program = compile(*chosen, source);
    if (program.status != 0 || !program.err.empty()) continue;
    SCOPED_TRACE(chosen->name);
    EXPECT_STREQ(broken_machine_promise(program.out, values), nullptr);
    ++programs;
  }
  EXPECT_GT(programs, 0) << "no compiler takes it";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProgram, testing::ValuesIn(files(source_dir / "examples", ".kel")),
                         test_name);

class AssemblyInput : public testing::TestWithParam<fs::path> {};

TEST_P(AssemblyInput, FastLoopAgreesWithSingleSteps) {
  EXPECT_STREQ(broken_machine_promise(file_bytes(GetParam())), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AssemblyInput, testing::ValuesIn(files(source_dir / "tests/fuzz/kelvm-seeds", ".s")),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Findings, AssemblyInput, testing::ValuesIn(files(source_dir / "tests/fuzz/regressions", ".s")),
                         test_name);

}  // namespace
