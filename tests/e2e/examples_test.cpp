// Every example in examples/ against the results beside it (NAME.expected:
// the kelrun command line, then its output): run by that command, and
// compiled by kelc (kelc-basic for --basic) and run by kelvm, and by
// kelc-proc where that compiles it without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

namespace {

struct example {
  std::string name;
  bool basic = false;
  std::vector<std::string> settings;  // NAME=VALUE, in header order
  std::string kelrun_out;             // "name = value" lines
};

void PrintTo(const example& e, std::ostream* os) { *os << e.name; }

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<example> examples() {
  std::vector<example> found;
  for (const auto& entry : std::filesystem::directory_iterator(KELC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".expected") continue;
    std::istringstream text(read(entry.path()));
    example e;
    e.name = entry.path().stem().string();
    std::string command, word;
    std::getline(text, command);
    std::istringstream words(command);
    words >> word >> word;  // "$ kelrun"
    while (words >> word) {
      if (word == "--basic") e.basic = true;
      if (word.find('=') != std::string::npos) e.settings.push_back(word);
    }
    std::ostringstream rest;
    rest << text.rdbuf();
    e.kelrun_out = rest.str();
    found.push_back(e);
  }
  return found;
}

std::string source_of(const example& e) { return std::string(KELC_EXAMPLES_DIR) + "/" + e.name + ".kel"; }

run_result run(const std::string& program, std::vector<std::string> args, std::optional<std::string> input = {}) {
  run_request request;
  request.program = program;
  request.args = std::move(args);
  request.input = std::move(input);
  return run_program(request);
}

// What kelvm writes: the values of the "name = value" lines, for a header.
std::string values_of(const example& e) {
  if (e.basic) return "";
  std::istringstream lines(e.kelrun_out);
  std::string line, out;
  while (std::getline(lines, line)) out += line.substr(line.find(" = ") + 3) + "\n";
  return out;
}

std::vector<std::string> kelvm_args(const example& e) {
  std::vector<std::string> args = {"-"};
  for (const std::string& s : e.settings) args.push_back(s.substr(s.find('=') + 1));
  return args;
}

class Example : public testing::TestWithParam<example> {};

TEST_P(Example, CompiledAndRun) {
  const example& e = GetParam();
  for (const char* compiler : {"kelc", "kelc-proc", "kelc-basic"}) {
    if (e.basic != (std::string(compiler) == "kelc-basic")) continue;
    SCOPED_TRACE(compiler);
    run_result compiled = run(compiler, {source_of(e)});
    ASSERT_EQ(compiled.status, 0);
    if (!compiled.err.empty()) {
      EXPECT_EQ(std::string(compiler), "kelc-proc") << compiled.err;
      continue;
    }
    run_result ran = run("kelvm", kelvm_args(e), compiled.out);
    EXPECT_EQ(ran.out, values_of(e));
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
  }
}

TEST_P(Example, Kelrun) {
  const example& e = GetParam();
  std::vector<std::string> args;
  if (e.basic) args.push_back("--basic");
  args.push_back(source_of(e));
  args.insert(args.end(), e.settings.begin(), e.settings.end());
  run_result ran = run("kelrun", args);
  EXPECT_EQ(ran.out, e.kelrun_out);
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.status, 0);
}

std::string example_name(const testing::TestParamInfo<example>& info) {
  std::string name = info.param.name;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, testing::ValuesIn(examples()), example_name);

}  // namespace
