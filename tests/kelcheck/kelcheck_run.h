// Runs the built kelcheck with its JSON report in a folder of the test's
// own, and reads the report back with a JSON parser.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run.h"

// A new empty folder, removed with all in it when the object goes away.
class test_folder {
 public:
  test_folder();
  ~test_folder();
  test_folder(const test_folder&) = delete;
  test_folder& operator=(const test_folder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct kelcheck_outcome {
  run_result run;
  nlohmann::json report;  // null if no report was written
};

// kelcheck ARGS... in the folder `dir`.
run_request kelcheck_request(const std::vector<std::string>& args, const std::string& dir);

// kelcheck OPTIONS... --json FOLDER/report.json SOURCES... -- COMMAND...
kelcheck_outcome run_kelcheck(const std::vector<std::string>& options, const std::vector<std::string>& command,
                              unsigned alarm_seconds = 120, const std::vector<std::string>& sources = {});

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Paths of what the tests run.
std::string built(const std::string& program);   // in the build folder
std::string planted(const std::string& script);  // tests/kelcheck/planted/
std::string sandbox_candidate();

// The number of lines of a source.
std::size_t line_count(const std::string& source);
