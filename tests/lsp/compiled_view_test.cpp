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
