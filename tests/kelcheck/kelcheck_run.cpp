/*
 * Runs kelcheck in a folder that lasts for one call and hands back the run with its parsed report.
 * run_kelcheck builds the argument list, passes kelcheck_request's result to run_program, and
 * reads the report before test_folder's destructor deletes it. The file, path and line helpers
 * serve the tests directly as well.
 */
#include "tests/kelcheck/kelcheck_run.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

test_folder::test_folder() {
  char name[] = "/tmp/kelcheck-test-XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = name;
  // mkdtemp creates the folder with mode 0700, which no other user could enter.
  chmod(name, 0755);  // a candidate of a root kelcheck runs as nobody
}

test_folder::~test_folder() {
  std::string command = "rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) {
  }
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as "", just like an empty one; run_kelcheck relies on this
  // to leave the report null.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string built(const std::string& program) { return program_dir() + "/" + program; }
std::string planted(const std::string& script) { return std::string(KELC_PLANTED_DIR) + "/" + script; }
std::string sandbox_candidate() { return KELC_SANDBOX_CANDIDATE; }

std::size_t line_count(const std::string& source) {
  std::size_t n = 0;
  for (char c : source) n += c == '\n';
  // A last line without a newline still counts: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and "" gives
  // 0.
  return n + (!source.empty() && source.back() != '\n');
}

run_request kelcheck_request(const std::vector<std::string>& args, const std::string& dir) {
  run_request request;
  request.program = "kelcheck";
  request.args = args;
  request.dir = dir;
  return request;
}

kelcheck_outcome run_kelcheck(const std::vector<std::string>& options, const std::vector<std::string>& command,
                              unsigned alarm_seconds, const std::vector<std::string>& sources) {
  test_folder folder;
  std::vector<std::string> args = options;
  args.push_back("--json");
  args.push_back(folder.file("report.json"));
  args.insert(args.end(), sources.begin(), sources.end());
  args.push_back("--");
  args.insert(args.end(), command.begin(), command.end());
  kelcheck_outcome outcome;
  outcome.run = run_program(kelcheck_request(args, folder.path()), {}, alarm_seconds);
  std::string text = read_file(folder.file("report.json"));
  if (!text.empty()) outcome.report = nlohmann::json::parse(text);
  return outcome;
}
