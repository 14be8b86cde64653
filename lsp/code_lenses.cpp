// The code lenses "Run" and "Run cases" on a document's first line, and
// the commands they carry. A command compiles and runs the text the editor
// has (not the file on disk, which may differ or not be there): the text
// is written to a file of a private temporary folder, and kelrun runs it
// from there, off the request loop (lsp/child_runs.h). Its result becomes
// the lens's title, for as long as the document stays at the version that
// ran, and goes to the client's output.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "lsp/features.h"
#include "lsp/file_uris.h"
#include "lsp/params.h"
#include "lsp/run_reports.h"

namespace {

constexpr const char* run_command = "kel.run";
constexpr const char* cases_command = "kel.runCases";
// A client could start a run for each of thousands of documents.
constexpr std::size_t most_runs = 8;
// A Run's step limit: far more than a lesson's program takes, a fraction of
// a second of the machine's time. (Run cases has each case's own.)
constexpr long most_steps = 10000000;

bool regular_file(const std::string& path) {
  struct stat found;
  return ::stat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode);
}

// The cases beside a source, as kelrun --test reads them: NAME.cases, else
// NAME.expected, for the source NAME.kel (or NAME).
std::optional<std::string> cases_beside(const std::string& uri) {
  std::optional<std::string> path = file_path_of(uri);
  if (!path) return std::nullopt;
  std::size_t slash = path->rfind('/');
  std::size_t dot = path->rfind('.');
  std::string stem = dot != std::string::npos && dot > slash + 1 ? path->substr(0, dot) : *path;
  for (const char* extension : {".cases", ".expected"})
    if (regular_file(stem + extension)) return stem + extension;
  return std::nullopt;
}

// The kelrun a run takes: the one set, else the one beside this program,
// else the first in PATH.
std::string kelrun_path(const runs_state& runs) {
  if (!runs.kelrun.empty()) {
    std::string path = program_path(runs.kelrun);
    char here[4096];
    // The run starts in a folder of its own: a path from here is made whole.
    if (!path.empty() && path[0] != '/' && ::getcwd(here, sizeof here) != nullptr) path = here + ("/" + path);
    return path;
  }
  char self[4096];
  ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (size > 0) {
    std::string beside(self, static_cast<std::size_t>(size));
    beside = beside.substr(0, beside.rfind('/') + 1) + "kelrun";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return program_path("kelrun");
}

// A private folder holding the text under the document's own file name
// (so that kelrun's messages name it), or source.kel for a name that could
// be taken for an option or is not plain; removed when its run ends.
struct source_copy {
  std::string folder;
  std::string name;
  std::string file;
  ~source_copy() {
    if (!file.empty()) ::unlink(file.c_str());
    if (!folder.empty()) ::rmdir(folder.c_str());
  }
};

std::string plain_name(const std::string& uri) {
  std::optional<std::string> path = file_path_of(uri);
  if (!path) return "source.kel";
  std::string name = path->substr(path->rfind('/') + 1);
  if (name.empty() || name.size() > 100 || name[0] == '-' || name[0] == '.') return "source.kel";
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return "source.kel";
  return name;
}

std::shared_ptr<source_copy> copy_of(const std::string& uri, const std::string& text) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/kel-lsp-run-XXXXXX";
  auto copy = std::make_shared<source_copy>();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw request_error(error_code::request_failed,
                        "no temporary folder for the run: " + std::string(std::strerror(errno)));
  copy->folder = pattern;
  copy->name = plain_name(uri);
  copy->file = pattern + "/" + copy->name;
  std::ofstream out(copy->file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw request_error(error_code::request_failed, "the source could not be written for the run");
  return copy;
}

void compiler_option(const document& d, std::vector<std::string>& argv) {
  std::string name = d.chosen.name;
  if (name == "kelc-proc") argv.push_back("--proc");
  if (name == "kelc-basic") argv.push_back("--basic");
}

// Keeps the title and tells the client: the run's lines in its output, and
// a refresh of the lenses when it takes one.
void show(session& s, const std::string& uri, std::int64_t version, bool cases, const run_report& report) {
  {
    std::lock_guard<std::mutex> lock(s.runs.mutex);
    lens_titles& titles = s.runs.titles[uri];
    if (titles.version != version) titles = lens_titles{version, "", ""};
    (cases ? titles.cases : titles.run) = report.title;
  }
  s.notify("window/logMessage", {{"type", report.failed ? 2 : 3}, {"message", report.log}});
  if (s.runs.refresh && s.runs.ask) s.runs.ask("workspace/codeLens/refresh");
}

std::string run_key(const std::string& uri, bool cases) { return (cases ? "cases " : "run ") + uri; }

json lens(int line, const std::string& title, const char* command, const std::string& uri) {
  json at = {{"line", line}, {"character", 0}};
  return {{"range", {{"start", at}, {"end", at}}},
          {"command", {{"title", title}, {"command", command}, {"arguments", {uri}}}}};
}

void start(session& s, const document& d, bool cases) {
  if (!s.runs.allowed) throw request_error(error_code::request_failed, "this server does not run programs");
  std::optional<std::string> cases_file;
  if (cases) {
    if (!file_path_of(d.uri)) throw invalid_params(d.uri + " is not a file: its cases cannot be beside it");
    cases_file = cases_beside(d.uri);
    if (!cases_file) throw invalid_params("no NAME.cases or NAME.expected is beside " + d.uri);
  }
  std::string key = run_key(d.uri, cases);
  if (s.runs.children.running() >= most_runs)
    throw request_error(error_code::request_failed,
                        std::to_string(most_runs) + " runs are going on: wait for one to end");
  std::shared_ptr<source_copy> copy = copy_of(d.uri, d.text);
  std::vector<std::string> argv = {kelrun_path(s.runs)};
  if (cases) argv.insert(argv.end(), {"--test", *cases_file});
  // A loop that never ends stops at once, not at the end of its time.
  if (!cases) argv.insert(argv.end(), {"--max-steps", std::to_string(most_steps)});
  compiler_option(d, argv);
  if (cases) argv.push_back("--json");
  argv.push_back(copy->name);
  int seconds = s.runs.seconds;
  run_limits limits;
  limits.time = std::chrono::seconds(seconds);
  std::string uri = d.uri, cases_path = cases_file.value_or("");
  std::int64_t version = d.version;
  s.runs.after_answer.push_back([&s, key, argv, copy, limits, uri, cases_path, version, cases, seconds] {
    s.runs.children.start(
        key, argv, copy->folder, limits,
        [&s, copy, uri, cases_path, version, cases, seconds](const run_outcome& outcome) {
          if (outcome.cancelled) return;
          show(s, uri, version, cases,
               cases ? report_cases(uri, cases_path, outcome, seconds) : report_run(uri, outcome, seconds));
        });
  });
}

}  // namespace

json code_lenses(session& s, const json& params) {
  const document& d = document_of(s, params);
  lens_titles titles;
  {
    std::lock_guard<std::mutex> lock(s.runs.mutex);
    auto found = s.runs.titles.find(d.uri);
    if (found != s.runs.titles.end() && found->second.version == d.version) titles = found->second;
  }
  json lenses = json::array();
  lenses.push_back(lens(0, titles.run.empty() ? "Run" : titles.run, run_command, d.uri));
  if (cases_beside(d.uri))
    lenses.push_back(lens(0, titles.cases.empty() ? "Run cases" : titles.cases, cases_command, d.uri));
  return lenses;
}

json execute_command(session& s, const json& params) {
  std::string command = string_member(params, "command");
  if (command != run_command && command != cases_command) throw invalid_params("unknown command " + command);
  const json* arguments = optional_member(params, "arguments");
  if (arguments == nullptr || !arguments->is_array() || arguments->size() != 1 || !(*arguments)[0].is_string())
    throw invalid_params(command + " takes one argument: the document's URI");
  const document* d = s.documents.find((*arguments)[0].get<std::string>());
  if (d == nullptr) throw invalid_params("the document " + (*arguments)[0].get<std::string>() + " is not open");
  start(s, *d, command == cases_command);
  return nullptr;
}

void forget_runs(session& s, const std::string& uri) {
  s.runs.children.cancel(run_key(uri, false));
  s.runs.children.cancel(run_key(uri, true));
  std::lock_guard<std::mutex> lock(s.runs.mutex);
  s.runs.titles.erase(uri);
}

// The commands executeCommandProvider offers.
json run_commands() { return {run_command, cases_command}; }
