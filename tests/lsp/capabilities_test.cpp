// What the server offers, by what it does: each capability of its
// initialize answer asked of an open document and answered with a result
// that is not empty. A capability this test does not know how to ask
// fails it, so that a new one comes with its check.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/lsp/lsp_session.h"

namespace {

const std::string uri = "file:///w/offered.kel";

// A procedure called, names used, blocks to fold, and a grouping trap,
// which has quick fixes.
const std::string source =
    "in/out s, x;\n"
    "proc p;\n"
    "  begin\n"
    "    if (s + 1) * (s + 1) <= x then x := 0\n"
    "  end;\n"
    "begin\n"
    "  p()\n"
    "end.\n";

json at(std::string_view text, std::size_t plus = 0) { return {{"position", position_of(source, text, 0, plus)}}; }

json with(json params, const char* key, json value) {
  params[key] = std::move(value);
  return params;
}

struct asked {
  std::string method;
  json params;  // beside textDocument
};

// The request that each capability offers, by the capability's path in
// the initialize answer ("renameProvider.prepareProvider" for a member).
std::map<std::string, asked> requests() {
  json trap = {{"range", {{"start", position_of(source, "1) <=")}, {"end", position_of(source, "1) <=")}}},
               {"context", {{"diagnostics", json::array()}}}};
  json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 8}, {"character", 0}}}};
  json layout = {{"tabSize", 2}, {"insertSpaces", true}};
  return {
      {"documentFormattingProvider", {"textDocument/formatting", {{"options", layout}}}},
      {"documentRangeFormattingProvider", {"textDocument/rangeFormatting", {{"range", whole}, {"options", layout}}}},
      {"inlayHintProvider", {"textDocument/inlayHint", {{"range", whole}}}},
      {"callHierarchyProvider", {"textDocument/prepareCallHierarchy", at("p()")}},
      {"semanticTokensProvider", {"textDocument/semanticTokens/full", json::object()}},
      {"definitionProvider", {"textDocument/definition", at("x := 0")}},
      {"referencesProvider",
       {"textDocument/references", with(at("x := 0"), "context", {{"includeDeclaration", true}})}},
      {"documentHighlightProvider", {"textDocument/documentHighlight", at("x := 0")}},
      {"hoverProvider", {"textDocument/hover", at("p()")}},
      {"renameProvider", {"textDocument/rename", with(at("p()"), "newName", "q")}},
      {"renameProvider.prepareProvider", {"textDocument/prepareRename", at("p()")}},
      {"documentSymbolProvider", {"textDocument/documentSymbol", json::object()}},
      {"completionProvider", {"textDocument/completion", at("p()")}},
      {"foldingRangeProvider", {"textDocument/foldingRange", json::object()}},
      {"codeActionProvider", {"textDocument/codeAction", trap}},
      {"codeLensProvider", {"textDocument/codeLens", json::object()}},
  };
}

// Every capability offered, by its path: an object's members are
// offered one by one as well.
void paths(const json& object, const std::string& prefix, std::vector<std::string>& out) {
  for (const auto& [key, value] : object.items()) {
    out.push_back(prefix + key);
    if (value.is_object()) paths(value, prefix + key + ".", out);
  }
}

TEST(Capabilities, EachOfferedIsAnswered) {
  std::map<std::string, asked> known = requests();
  run_result first = run_server(framed_all({initialize_request(), request(9, "shutdown", nullptr)}));
  std::vector<json> opened = messages_of(first.out);
  ASSERT_FALSE(opened.empty()) << first.err;
  const json& offered = opened[0]["result"]["capabilities"];
  std::vector<std::string> offers;
  paths(offered, "", offers);

  std::vector<json> in = {initialize_request(), open_notification(uri, source)};
  std::map<int, std::string> asked_for;
  std::map<std::string, int> id_of;
  for (const std::string& path : offers) {
    auto found = known.find(path);
    if (found == known.end()) continue;
    json params = found->second.params;
    params["textDocument"] = {{"uri", uri}};
    int id = static_cast<int>(in.size());
    in.push_back(request(id, found->second.method, params));
    asked_for[id] = path;
    id_of[path] = id;
  }
  // The lenses' command: its answer is null, its result a message.
  in.push_back(request(98, "workspace/executeCommand", {{"command", "kel.run"}, {"arguments", {uri}}}));
  // Full sync: a change sends the whole text again.
  in.push_back(notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                       {"contentChanges", {{{"text", "in/out x;\nx := y.\n"}}}}}));
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);

  std::map<int, json> answers;
  std::vector<json> published;
  for (const json& m : messages_of(got.out)) {
    if (m.contains("id") && m["id"].is_number_integer()) answers[m["id"].get<int>()] = m;
    if (m.value("method", "") == "textDocument/publishDiagnostics") published.push_back(m["params"]);
  }
  for (const auto& [id, path] : asked_for) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(answers.contains(id));
    ASSERT_TRUE(answers[id].contains("result")) << answers[id].dump();
    const json& result = answers[id]["result"];
    EXPECT_FALSE(result.is_null() || result.empty()) << result.dump();
  }

  for (const std::string& path : offers) {
    SCOPED_TRACE(path);
    if (known.contains(path)) continue;
    if (path == "positionEncoding") {
      EXPECT_EQ(offered[path], "utf-16");  // a client that names none has UTF-16
    } else if (path == "textDocumentSync") {
      EXPECT_TRUE(offered[path].is_object());
    } else if (path == "textDocumentSync.openClose") {
      ASSERT_FALSE(published.empty());  // an open document is compiled
      EXPECT_EQ(published[0]["uri"], uri);
      EXPECT_EQ(published[0]["version"], 1);
    } else if (path == "textDocumentSync.change") {
      EXPECT_EQ(offered["textDocumentSync"]["change"], 1);  // full: the whole text
      ASSERT_EQ(published.size(), 2u);
      EXPECT_EQ(published[1]["version"], 2);
      EXPECT_EQ(published[1]["diagnostics"].size(), 1u) << published[1].dump();
    } else if (path == "codeActionProvider.codeActionKinds") {
      ASSERT_TRUE(id_of.contains("codeActionProvider"));
      const json& kinds = offered["codeActionProvider"]["codeActionKinds"];
      for (const json& action : answers[id_of["codeActionProvider"]]["result"])
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), action["kind"]), kinds.end()) << action.dump();
    } else if (path == "codeLensProvider.resolveProvider") {
      EXPECT_EQ(offered[path.substr(0, path.find('.'))]["resolveProvider"], false);  // lenses come whole
    } else if (path == "executeCommandProvider" || path == "executeCommandProvider.commands") {
      EXPECT_EQ(offered["executeCommandProvider"]["commands"], json({"kel.run", "kel.runCases"}));
      EXPECT_EQ(answers[98], result_answer(98, nullptr));
      bool logged = false;
      for (const json& m : messages_of(got.out))
        logged = logged ||
                 (m.value("method", "") == "window/logMessage" &&
                  m["params"]["message"].get<std::string>().starts_with("kel-lsp: Run " + uri + ": s = 0, x = 0\n"));
      EXPECT_TRUE(logged) << got.out;
    } else if (path == "semanticTokensProvider.full") {
      EXPECT_EQ(offered["semanticTokensProvider"]["full"], true);  // answered above
    } else if (path.starts_with("semanticTokensProvider.legend")) {
      // Every token the full answer holds is of a type and modifiers the legend names.
      ASSERT_TRUE(id_of.contains("semanticTokensProvider"));
      const json& legend = offered["semanticTokensProvider"]["legend"];
      const json& data = answers[id_of["semanticTokensProvider"]]["result"]["data"];
      ASSERT_EQ(data.size() % 5, 0u);
      for (std::size_t i = 0; i < data.size(); i += 5) {
        EXPECT_LT(data[i + 3].get<std::size_t>(), legend["tokenTypes"].size());
        EXPECT_LT(data[i + 4].get<std::uint64_t>(), std::uint64_t{1} << legend["tokenModifiers"].size());
      }
    } else {
      ADD_FAILURE() << "offered, but this test does not know how to ask for it";
    }
  }
}

}  // namespace
