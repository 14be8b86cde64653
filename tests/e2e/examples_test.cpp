// Every example in examples/ against the cases beside it (NAME.expected, a
// CASES file of kelrun --test whose first line is the command that runs
// it): run by that command; run case by case by kelrun; and compiled by
// kelc (kelc-basic for --basic) and run by kelvm, and by kelc-proc where
// that compiles it without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

struct example_case {
  std::vector<std::string> inputs;   // NAME=VALUE
  std::string expected;              // "runtime error", or "" for the results
  std::vector<std::string> results;  // NAME=VALUE, the whole header in its order
};

struct example {
  std::string name;
  bool basic = false;
  std::vector<example_case> cases;
};

void PrintTo(const example& e, std::ostream* os) { *os << e.name; }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

example_case case_of(const std::string& line) {
  std::size_t arrow = line.find("->");
  example_case c;
  c.inputs = words(line.substr(0, arrow));
  std::string right = line.substr(arrow + 2);
  if (right.find('=') == std::string::npos) {
    c.expected = right.substr(1);
  } else {
    c.results = words(right);
  }
  return c;
}

std::vector<example> examples() {
  std::vector<example> found;
  for (const auto& entry : std::filesystem::directory_iterator(KELC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".expected") continue;
    std::istringstream text(file_bytes(entry.path()));
    example e;
    e.name = entry.path().stem().string();
    std::string line;
    std::getline(text, line);  // "# kelrun --test examples/NAME.expected [--basic] examples/NAME.kel"
    e.basic = line.find(" --basic ") != std::string::npos;
    while (std::getline(text, line))
      if (!line.empty() && line[0] != '#') e.cases.push_back(case_of(line));
    found.push_back(e);
  }
  return found;
}

std::string path_of(const example& e, const char* extension) {
  return std::string(KELC_EXAMPLES_DIR) + "/" + e.name + extension;
}

run_result run(const std::string& program, std::vector<std::string> args, std::optional<std::string> input = {}) {
  run_request request;
  request.program = program;
  request.args = std::move(args);
  request.input = std::move(input);
  return run_program(request);
}

// The header in its order: the names of a case's results.
std::vector<std::string> header_of(const example& e) {
  std::vector<std::string> names;
  for (const example_case& c : e.cases) {
    if (c.results.empty()) continue;
    for (const std::string& r : c.results) names.push_back(r.substr(0, r.find('=')));
    break;
  }
  return names;
}

std::string value_of(const std::vector<std::string>& settings, const std::string& name, const char* absent) {
  for (const std::string& s : settings)
    if (s.substr(0, s.find('=')) == name) return s.substr(s.find('=') + 1);
  return absent;
}

// kelvm's command line: the program on standard input, the inputs in header order.
std::vector<std::string> kelvm_args(const example& e, const example_case& c) {
  std::vector<std::string> args = {"-"};
  if (!e.basic)
    for (const std::string& name : header_of(e)) args.push_back(value_of(c.inputs, name, "0"));
  return args;
}

// What kelvm writes after a halt: the values of the results, for a header.
std::string kelvm_out(const example& e, const example_case& c) {
  std::string out;
  if (!e.basic)
    for (const std::string& r : c.results) out += r.substr(r.find('=') + 1) + "\n";
  return out;
}

class Example : public testing::TestWithParam<example> {};

TEST_P(Example, TestedByItsCases) {
  const example& e = GetParam();
  std::vector<std::string> args = {"--test", path_of(e, ".expected")};
  if (e.basic) args.push_back("--basic");
  args.push_back(path_of(e, ".kel"));
  run_result ran = run("kelrun", args);
  std::string n = std::to_string(e.cases.size());
  EXPECT_EQ(ran.out, "PASS " + path_of(e, ".kel") + " " + n + "/" + n + "\npassed: 1 of 1 source, " + n + " of " + n +
                         (n == "1" ? " case\n" : " cases\n"));
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.status, 0);
}

TEST_P(Example, CompiledAndRun) {
  const example& e = GetParam();
  for (const char* compiler : {"kelc", "kelc-proc", "kelc-basic"}) {
    if (e.basic != (std::string(compiler) == "kelc-basic")) continue;
    SCOPED_TRACE(compiler);
    run_result compiled = run(compiler, {path_of(e, ".kel")});
    ASSERT_EQ(compiled.status, 0);
    if (!compiled.err.empty()) {
      EXPECT_EQ(std::string(compiler), "kelc-proc") << compiled.err;
      continue;
    }
    for (const example_case& c : e.cases) {
      ASSERT_TRUE(c.expected.empty() || c.expected == "runtime error") << c.expected;
      run_result ran = run("kelvm", kelvm_args(e, c), compiled.out);
      EXPECT_EQ(ran.out, c.expected.empty() ? kelvm_out(e, c) : "");
      EXPECT_EQ(ran.err.empty(), c.expected.empty()) << ran.err;
      EXPECT_EQ(ran.status, c.expected.empty() ? 0 : 1);
    }
  }
}

// The one example that shows the grouping trap, with kelrun's warning
// about it; every other example draws none.
std::string grouping_warnings(const example& e) {
  if (e.name != "basic") return "";
  return path_of(e, ".kel") +
         ":9:19: warning: '(total - 1) * two > limit' groups as '(total - 1) * (two > limit)', not as '((total - 1) * "
         "two) > limit'\n";
}

TEST_P(Example, Kelrun) {
  const example& e = GetParam();
  for (const example_case& c : e.cases) {
    std::vector<std::string> args;
    if (e.basic) args.push_back("--basic");
    args.push_back(path_of(e, ".kel"));
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    run_result ran = run("kelrun", args);
    if (!c.expected.empty()) {
      EXPECT_EQ(ran.status, 1) << "expected " << c.expected;
      continue;
    }
    std::string out;
    for (const std::string& r : c.results) out += r.substr(0, r.find('=')) + " = " + r.substr(r.find('=') + 1) + "\n";
    EXPECT_EQ(ran.out, out);
    EXPECT_EQ(ran.err, grouping_warnings(e));
    EXPECT_EQ(ran.status, 0);
  }
}

std::string example_name(const testing::TestParamInfo<example>& info) {
  std::string name = info.param.name;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, testing::ValuesIn(examples()), example_name);

}  // namespace
