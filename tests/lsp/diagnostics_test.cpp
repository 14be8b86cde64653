// Diagnostics against the compilers themselves: for every example and a
// set of sources with mistakes, under each compiler, the messages the
// server publishes, joined, are exactly what that compiler writes on
// standard error, each sits on the line the message quotes and has its
// entry in the index of messages as its code. (The
// server's own grouping warnings follow them.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/compilers.h"
#include "messages/message_index.h"
#include "tests/file_bytes.h"
#include "tests/lsp/lsp_session.h"

namespace {

struct source_case {
  std::string name;
  std::string text;
};

std::vector<source_case> sources() {
  std::vector<source_case> all = {
      {"undeclared_and_duplicate", "in/out x;\nvar a, a;\nproc p;\n  var x;\n  begin y := x end;\nbegin x := 1 end.\n"},
      {"store_reported_on_the_next_line", "in/out x;\nbegin\n  y := 1\nend.\n"},
      {"syntax_error", "in/out x;\nbegin x := 1; end.\n"},
      {"lexical_errors_and_crlf", "in/out x;\r\nbegin x := 1 ? 2\r\nend.\r\n"},
      {"lone_carriage_returns", "in/out x;\rbegin\r x := y\n end.\n"},
      {"not_a_variable_and_not_a_procedure",
       "in/out x;\nconst k = 1;\nproc p; x := 1;\nbegin k := 2; x(); p := 1 end.\n"},
      {"memory_exhausted", "in/out x;\nbegin x := " + std::string(300, '(') + "1" + std::string(300, ')') + " end.\n"},
      {"basic_with_mistakes", "const k = 1, k = 2;\nvar v;\nbegin v := w end.\n"},
      {"empty", ""},
  };
  for (const auto& entry : std::filesystem::directory_iterator(KELC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".kel") continue;
    all.push_back({"example_" + entry.path().stem().string(), file_bytes(entry.path())});
  }
  return all;
}

void PrintTo(const source_case& c, std::ostream* out) { *out << c.name; }

// The N of "(Line N)" or "(line N)", or 0.
int quoted_line(const std::string& message) {
  for (const char* start : {"(Line ", "(line "}) {
    std::size_t at = message.find(start);
    if (at != std::string::npos) return std::atoi(message.c_str() + at + 6);
  }
  return 0;
}

// The compiler's line (counted at LF) of a protocol position (lines end
// at LF, CR LF or CR) in an ASCII text.
int compiler_line(const std::string& text, const json& position) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (text[i] == '\n' || (text[i] == '\r' && !crlf)) starts.push_back(i + 1);
  }
  std::size_t offset = starts.at(position["line"].get<std::size_t>()) + position["character"].get<std::size_t>();
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

class diagnostics : public testing::TestWithParam<std::tuple<std::string, source_case>> {};

TEST_P(diagnostics, are_what_the_compiler_writes) {
  const auto& [compiler, source] = GetParam();
  temp_file file(source.text);
  run_result compiled = run_program({.program = compiler, .args = {file.path()}, .input = {}, .argv0 = {}, .dir = {}});
  const std::string uri = "file:///w/source.kel";
  std::vector<json> in = {initialize_request(), open_notification(uri, source.text)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  run_result served = run_server(framed_all(in), {"--compiler", compiler});
  ASSERT_EQ(served.status, 0) << served.err;
  // The publishDiagnostics notification is the second message.
  std::size_t body = served.out.find("\r\n\r\n", served.out.find("\r\n\r\n") + 4) + 4;
  json published = json::parse(served.out.substr(body, served.out.find("Content-Length", body) - body));
  std::string joined;
  for (const json& d : published["params"]["diagnostics"]) {
    if (d["source"] == "kel-lsp") continue;  // the grouping warnings
    std::string message = d["message"];
    joined += message;
    EXPECT_EQ(d["source"], compiler);
    // Its code names its entry in the index of messages (kelrun --why).
    ASSERT_TRUE(d.contains("code")) << message;
    const message_entry* entry = message_entry_named(d["code"].get<std::string>());
    ASSERT_NE(entry, nullptr) << d["code"];
    EXPECT_TRUE(entry->kind.has_value()) << d["code"];
    if (int line = quoted_line(message)) {
      EXPECT_EQ(compiler_line(source.text, d["range"]["start"]), line) << message;
    }
  }
  EXPECT_EQ(joined, compiled.err);
}

std::vector<std::string> compiler_names() {
  std::vector<std::string> names;
  for (const compiler* c : all_compilers) names.emplace_back(c->name);
  return names;
}

// A syntax error's related information holds the notes kelrun writes
// under it, each at the place kelrun names (line and column from 1).
TEST(diagnostics, syntax_error_carries_kelruns_notes) {
  for (const std::string text : {"in/out x;\nbegin x := 1; end.\n", "in/out x;\nx := 1 // c", "in/out x;\nx = 1.\n"}) {
    temp_file file(text);
    run_result run = run_program({.program = "kelrun", .args = {file.path()}, .input = {}, .argv0 = {}, .dir = {}});
    std::string expected;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(file.path() + ":")) expected += line.substr(file.path().size() + 1) + "\n";
    ASSERT_NE(expected, "") << run.err;
    const std::string uri = "file:///w/source.kel";
    std::vector<json> in = {initialize_request(), open_notification(uri, text)};
    for (const json& last : shutdown_and_exit(99)) in.push_back(last);
    run_result served = run_server(framed_all(in), {"--compiler", "kelc"});
    std::size_t body = served.out.find("\r\n\r\n", served.out.find("\r\n\r\n") + 4) + 4;
    json published = json::parse(served.out.substr(body, served.out.find("Content-Length", body) - body));
    std::string notes;
    for (const json& d : published["params"]["diagnostics"])
      for (const json& related : d.value("relatedInformation", json::array())) {
        const json& start = related["location"]["range"]["start"];
        EXPECT_EQ(related["location"]["uri"], uri);
        notes += std::to_string(start["line"].get<int>() + 1) + ":" +
                 std::to_string(start["character"].get<int>() + 1) +
                 ": note: " + related["message"].get<std::string>() + "\n";
      }
    EXPECT_EQ(notes, expected) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(kel_lsp, diagnostics,
                         testing::Combine(testing::ValuesIn(compiler_names()), testing::ValuesIn(sources())),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
