// The first examples of kelrun(1) are what kelrun writes today: each
// command of the page's first example block is run, and its standard
// error, then its standard output, must be the lines the page shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

namespace {

// The program of kel(7), A FIRST PROGRAM, that the page runs.
const char fact[] =
    "// fact.kel: f becomes the factorial of n.\nin/out n, f;\nvar i;\nbegin\n  f := 1;\n  i := 1;\n  while i <= n do\n"
    "  begin\n    f := f * i;\n    i := i + 1\n  end\nend.\n";

struct example {
  std::string command;  // without "$ "
  std::string shown;    // the lines under it
};

// "\-" is the page's hyphen; nothing else in the block is escaped.
std::string unescaped(std::string line) {
  for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::vector<example> first_examples() {
  std::ifstream page(std::string(KELC_EXAMPLES_DIR) + "/../man/kelrun.1");
  std::string line;
  while (std::getline(page, line) && line != ".SH EXAMPLES") {
  }
  while (std::getline(page, line) && line != ".EX") {
  }
  std::vector<example> found;
  while (std::getline(page, line) && line != ".EE") {
    if (line.starts_with("$ "))
      found.push_back({unescaped(line.substr(2)), ""});
    else if (!found.empty())
      found.back().shown += unescaped(line) + "\n";
  }
  return found;
}

std::vector<std::string> words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> all;
  for (std::string w; in >> w;) all.push_back(w);
  return all;
}

TEST(KelrunManPage, FirstExamplesAreWhatItWrites) {
  std::vector<example> examples = first_examples();
  ASSERT_EQ(examples.size(), 3u);
  char dir[] = "/tmp/kelc-test-man-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::ofstream(std::string(dir) + "/fact.kel") << fact;
  const std::string installed = "/usr/share/doc/kelc/examples/";
  for (const example& e : examples) {
    std::vector<std::string> args = words(e.command);
    ASSERT_EQ(args.at(0), "kelrun");
    run_request request;
    request.program = "kelrun";
    for (std::size_t i = 1; i < args.size(); ++i) {
      std::string arg = args[i];
      if (arg.starts_with(installed)) arg = std::string(KELC_EXAMPLES_DIR) + "/" + arg.substr(installed.size());
      request.args.push_back(arg);
    }
    request.dir = dir;
    run_result r = run_program(request);
    EXPECT_EQ(r.err + r.out, e.shown) << e.command;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
