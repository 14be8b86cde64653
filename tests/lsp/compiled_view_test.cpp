// What the compiler made of a source, shown in the editor: inlay hints
// with the addresses and values the program text holds (off by a
// setting), and hover with the instructions a token became.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

const std::string uri = "file:///w/v.kel";

// x is the header's, a the main block's, k a constant: p reaches x two
// levels out and a one.
const std::string source =
    "in/out x;\n"
    "const k = 10;\n"
    "var a;\n"
    "proc p;\n"
    "  x := a + k;\n"
    "begin a := 1; p() end.\n";

json position(int line, int character) { return {{"line", line}, {"character", character}}; }

json hint(int line, int character, const std::string& label) {
  return {{"label", label}, {"paddingLeft", true}, {"position", position(line, character)}};
}

json whole() { return {{"start", position(0, 0)}, {"end", position(6, 0)}}; }

void expect_answer(const json& initialize, const std::string& method, json params, const json& result) {
  params["textDocument"] = {{"uri", uri}};
  std::vector<json> in = {initialize, open_notification(uri, source), request(2, method, params)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, json::array()), result_answer(2, result),
                           result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

}  // namespace

TEST(LspCompiledView, InlayHintsShowTheAddressOfEachVariableAndTheValueOfEachConstant) {
  expect_answer(initialize_request(), "textDocument/inlayHint", {{"range", whole()}},
                {hint(4, 3, "\u27e82,1\u27e9"), hint(4, 8, "\u27e81,1\u27e9"), hint(4, 12, "= 10"),
                 hint(5, 7, "\u27e80,1\u27e9")});
  json last_line = {{"start", position(5, 0)}, {"end", position(5, 22)}};
  expect_answer(initialize_request(), "textDocument/inlayHint", {{"range", last_line}},
                json::array({hint(5, 7, "\u27e80,1\u27e9")}));
}

TEST(LspCompiledView, InlayHintsAreOffWhenTheSettingSaysSo) {
  expect_answer(initialize_request(json::object(), {{"inlayHints", false}}), "textDocument/inlayHint",
                {{"range", whole()}}, json::array());
}

TEST(LspCompiledView, HoverListsTheInstructionsATokenBecame) {
  json plus = {{"contents", {{"kind", "markdown"}, {"value", "```\nADD\n```"}}},
               {"range", {{"start", position(4, 9)}, {"end", position(4, 10)}}}};
  expect_answer(initialize_request(), "textDocument/hover", {{"position", position(4, 9)}}, plus);
  json number = {{"contents", {{"kind", "markdown"}, {"value", "```\nLIT 1\n```"}}},
                 {"range", {{"start", position(5, 11)}, {"end", position(5, 12)}}}};
  expect_answer(initialize_request(), "textDocument/hover", {{"position", position(5, 11)}}, number);
  expect_answer(initialize_request(), "textDocument/hover", {{"position", position(2, 0)}}, nullptr);
}

// Each token as the compile read it: keywords, operators, numbers, names
// by what they resolved to and their level, comments a piece per line.
TEST(LspCompiledView, SemanticTokensComeFromTheCompile) {
  // x the header's (parameter), k a constant at level 1, p a procedure.
  json data = {0, 0, 6, 0,  0, 0, 7, 1, 4, 9, 1,  0, 5,  0, 0, 0, 6, 1, 3, 19, 0,  2, 1, 1, 0, 0, 2,
               2, 2, 0, 1,  0, 3, 0, 0, 0, 4, 1,  3, 17, 1, 0, 4, 0, 0, 0, 5,  1,  5, 1, 1, 2, 1, 4,
               8, 0, 2, 2,  1, 0, 0, 3, 1, 3, 16, 0, 2,  1, 1, 0, 0, 2, 1, 3,  18, 1, 0, 5, 0, 0, 0,
               6, 1, 3, 16, 0, 2, 2, 1, 0, 0, 3,  1, 2,  0, 0, 3, 1, 5, 0, 0,  4,  3, 0, 0};
  expect_answer(initialize_request(), "textDocument/semanticTokens/full", json::object(), {{"data", data}});
}

TEST(LspCompiledView, SemanticTokensMarkCommentsByLineAndRefusedNames) {
  const std::string commented = "var a;\n/* two\nlines */ begin a := b end. // x\n";
  json data = {0, 0, 3, 0, 0, 0, 4, 1, 3, 9, 1, 0, 6, 6, 0, 1, 0, 8, 6, 0, 0, 9, 5, 0, 0,
               0, 6, 1, 3, 8, 0, 2, 2, 1, 0, 0, 3, 1, 3, 4, 0, 2, 3, 0, 0, 0, 5, 4, 6, 0};
  json diagnostic = {{"range", {{"start", position(2, 20)}, {"end", position(2, 21)}}},
                     {"severity", 1},
                     {"code", "not-declared"},
                     {"source", "kelc-basic"},
                     {"message", "ERROR (line 3): b is not declared\n"}};
  std::vector<json> in = {initialize_request(), open_notification(uri, commented),
                          request(2, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri}}}})};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, json::array({diagnostic})),
                           result_answer(2, {{"data", data}}), result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.status, 0);
}
