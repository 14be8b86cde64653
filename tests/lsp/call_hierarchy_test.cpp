// Call hierarchy: the procedure at a place, who calls it and what its
// block calls, by the compiler's resolution of each call.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

// Asks the server for call hierarchies in one fixed document and compares everything it writes
// with the expected messages. expect_answer opens the document, sends a single request with id 2
// and then ends the session, so each test gives only a method, its parameters and the result.
// Blocks are known by number: 0 is the main block, 1 is inner and 2 is outer. Lines and characters
// in the JSON count from 0, but the line in a detail text counts from 1.
const std::string uri = "file:///w/c.kel";

// inner is called twice by outer and once by the main block.
const std::string source =
    "in/out x;\n"
    "proc inner;\n"
    "  x := 1;\n"
    "proc outer;\n"
    "  begin inner(); inner() end;\n"
    "begin outer(); inner() end.\n";

void expect_answer(const std::string& method, json params, const json& result) {
  // The incoming and outgoing requests carry the document's URI inside their item; only the
  // prepare request needs textDocument added.
  if (!params.contains("item")) params["textDocument"] = {{"uri", uri}};
  std::vector<json> in = {initialize_request(), open_notification(uri, source), request(2, method, params)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, json::array()), result_answer(2, result),
                           result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

// Just the URI and the block number, without the name and ranges of a full item: the server has to
// find the block from these.
json item(int block) { return {{"uri", uri}, {"data", {{"block", block}}}}; }

}  // namespace

TEST(LspCallHierarchy, ACallOfAProcedurePreparesItsItem) {
  expect_answer(
      "textDocument/prepareCallHierarchy", {{"position", {{"line", 4}, {"character", 8}}}},
      json::parse(
          R"([{"data": {"block": 1}, "detail": "declared in the main block, line 2", "kind": 12, "name": "inner", "range": {"end": {"character": 9, "line": 2}, "start": {"character": 0, "line": 1}}, "selectionRange": {"end": {"character": 10, "line": 1}, "start": {"character": 5, "line": 1}}, "uri": "file:///w/c.kel"}])"));
}

TEST(LspCallHierarchy, IncomingCallsComeFromEachCallingBlockWithTheirPlaces) {
  // The two calls in outer share one entry with two ranges, 8 to 13 and 17 to 22, which cover the
  // name without its parentheses. The main block is a caller too, with kind 2 and no detail.
  expect_answer(
      "callHierarchy/incomingCalls", {{"item", item(1)}},
      json::parse(
          R"([{"from": {"data": {"block": 2}, "detail": "declared in the main block, line 4", "kind": 12, "name": "outer", "range": {"end": {"character": 29, "line": 4}, "start": {"character": 0, "line": 3}}, "selectionRange": {"end": {"character": 10, "line": 3}, "start": {"character": 5, "line": 3}}, "uri": "file:///w/c.kel"}, "fromRanges": [{"end": {"character": 13, "line": 4}, "start": {"character": 8, "line": 4}}, {"end": {"character": 22, "line": 4}, "start": {"character": 17, "line": 4}}]}, {"from": {"data": {"block": 0}, "kind": 2, "name": "main block", "range": {"end": {"character": 27, "line": 5}, "start": {"character": 0, "line": 1}}, "selectionRange": {"end": {"character": 27, "line": 5}, "start": {"character": 0, "line": 1}}, "uri": "file:///w/c.kel"}, "fromRanges": [{"end": {"character": 20, "line": 5}, "start": {"character": 15, "line": 5}}]}])"));
}

TEST(LspCallHierarchy, OutgoingCallsOfTheMainBlock) {
  // The entries follow the order of the calls, outer before inner, and not the block numbers, 2
  // before 1. The calls that outer makes itself are not among them.
  expect_answer(
      "callHierarchy/outgoingCalls", {{"item", item(0)}},
      json::parse(
          R"([{"fromRanges": [{"end": {"character": 11, "line": 5}, "start": {"character": 6, "line": 5}}], "to": {"data": {"block": 2}, "detail": "declared in the main block, line 4", "kind": 12, "name": "outer", "range": {"end": {"character": 29, "line": 4}, "start": {"character": 0, "line": 3}}, "selectionRange": {"end": {"character": 10, "line": 3}, "start": {"character": 5, "line": 3}}, "uri": "file:///w/c.kel"}}, {"fromRanges": [{"end": {"character": 20, "line": 5}, "start": {"character": 15, "line": 5}}], "to": {"data": {"block": 1}, "detail": "declared in the main block, line 2", "kind": 12, "name": "inner", "range": {"end": {"character": 9, "line": 2}, "start": {"character": 0, "line": 1}}, "selectionRange": {"end": {"character": 10, "line": 1}, "start": {"character": 5, "line": 1}}, "uri": "file:///w/c.kel"}}])"));
}

TEST(LspCallHierarchy, AnItemThatNoLongerFitsIsRefused) {
  // The source has blocks 0 to 2, so 7 fits none. The answer is JSON-RPC's invalid params error,
  // and the session still goes on to a normal shutdown.
  std::vector<json> in = {initialize_request(), open_notification(uri, source),
                          request(2, "callHierarchy/outgoingCalls", {{"item", item(7)}})};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, json::array()),
                           error_answer(2, -32602, "the item names no block of the document as it is now"),
                           result_answer(99, nullptr)};
  EXPECT_EQ(run_server(framed_all(in)).out, framed_all(out));
}
