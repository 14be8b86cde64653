// Formatting through the server: kelfmt's text as edits of the changed
// runs of lines, all of them or those that meet a range; none for a
// source with a syntax error.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

// Sends one formatting request per session and compares all that the server writes with the
// expected messages. The tests pass a source, a method and the expected edits to expect_answer,
// which adds the document and the options, runs the session and checks its output and exit status.
const std::string uri = "file:///w/f.kel";

json edit(int first_line, int end_line, const std::string& text) {
  return {
      {"range", {{"start", {{"line", first_line}, {"character", 0}}}, {"end", {{"line", end_line}, {"character", 0}}}}},
      {"newText", text}};
}

// Opens `source`, asks `method` with `params` and expects `result`.
void expect_answer(const std::string& source, const std::string& method, json params, const json& diagnostics,
                   const json& result) {
  params["textDocument"] = {{"uri", uri}};
  // The options ask for tabs of 8, yet the expected edits indent by two spaces: the layout does
  // not follow the client.
  params["options"] = {{"tabSize", 8}, {"insertSpaces", false}};
  std::vector<json> in = {initialize_request(), open_notification(uri, source), request(2, method, params)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, diagnostics), result_answer(2, result),
                           result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

const std::string two_changes = "in/out x;\nbegin x:=1;\n  x := 2;\n  x:=3\nend.\n";

}  // namespace

TEST(LspFormatting, SendsTheChangedRunsOfLinesAsKelfmtLaysThemOut) {
  expect_answer(two_changes, "textDocument/formatting", json::object(), json::array(),
                {edit(1, 2, "begin\n  x := 1;\n"), edit(3, 4, "  x := 3\n")});
}

TEST(LspFormatting, ARangeGetsOnlyTheChangesThatMeetIt) {
  json range = {{"start", {{"line", 3}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 3}}}};
  expect_answer(two_changes, "textDocument/rangeFormatting", {{"range", range}}, json::array(),
                json::array({edit(3, 4, "  x := 3\n")}));
}

TEST(LspFormatting, ASourceWithASyntaxErrorIsLeftAsItIs) {
  json at = {{"start", {{"line", 0}, {"character", 13}}}, {"end", {{"line", 0}, {"character", 14}}}};
  json note = {
      {"location", {{"uri", uri}, {"range", at}}},
      {"message", "in an assignment, after its ':=': one of these may come next: '(', a number, a name, 'not'"}};
  json diagnostic = {{"range", at},
                     {"severity", 1},
                     {"code", "syntax-error"},
                     {"relatedInformation", json::array({note})},
                     {"source", "kelc"},
                     {"message",
                      "SYNTACTIC ERROR (Line 1): syntax error, unexpected DOT, expecting OPEN or NUM or ID or NOT\n"
                      " 1 syntactic errors occured\n"}};
  // The answer is an empty list of edits, not an error.
  expect_answer("in/out x; x:=.\n", "textDocument/formatting", json::object(), json::array({diagnostic}),
                json::array());
}
