// What a client sends must not cost the server without bound: diagnostics
// of a document of stray bytes, positions on one long line, comments never
// closed, many ranged changes in one didChange, and answers a client never
// reads. Each input is large enough that work growing with the square of
// it would take minutes (the deadlines here are many times what the
// server needs), and what grows is checked by count where it can be.
#include <gtest/gtest.h>

#include "tests/lsp/live_server.h"
#include "tests/lsp/lsp_session.h"

namespace {

const std::string uri = "file:///w/big.kel";

// The address sanitizer keeps freed memory in quarantine, so a peak means
// nothing there, and its build runs some ten times slower: there the
// largest inputs are cut to a quarter, which checks the same behaviour
// (the bounds are shown by the plain build).
#ifdef __SANITIZE_ADDRESS__
constexpr bool peaks_tell = false;
constexpr int scale = 4;
#else
constexpr bool peaks_tell = true;
constexpr int scale = 1;
#endif

// The body of the first message of `out` that holds `start`, parsed.
json message_with(const std::string& out, const std::string& start) {
  std::size_t at = out.find(start);
  if (at == std::string::npos) return nullptr;
  std::size_t body = out.rfind("\r\n\r\n", at) + 4;
  std::size_t length = std::stoul(out.substr(out.rfind("Content-Length: ", at) + 16));
  return json::parse(out.substr(body, length));
}

// Runs a session whose answers are read as they come; the server must
// answer `awaited` within `seconds`.
std::string answers_within(const std::vector<json>& in, const std::string& awaited, int seconds) {
  live_server server;
  EXPECT_TRUE(server.write(framed_all(in), seconds));
  EXPECT_TRUE(server.wait_for(awaited, seconds)) << "no " << awaited << " within " << seconds << " s";
  EXPECT_TRUE(server.write(framed_all(shutdown_and_exit(99))));
  EXPECT_EQ(server.finish(seconds), 0);
  return server.out();
}

TEST(limits, a_document_of_stray_bytes_publishes_a_thousand_diagnostics_and_the_count_of_the_rest) {
  std::string stray;
  for (int i = 0; i < 100000; ++i) stray += "?\n";
  std::string out = answers_within({initialize_request(), open_notification(uri, stray)}, "publishDiagnostics", 20);
  json published = message_with(out, "publishDiagnostics");
  ASSERT_TRUE(published.is_object());
  const json& shown = published["params"]["diagnostics"];
  ASSERT_EQ(shown.size(), 1001u);
  EXPECT_EQ(shown[999]["message"], "\n\nLEXICAL ERROR (Line 1000): Unexpected character \"?\"\n");
  // The rest of the lexical errors and the syntax error with its count.
  EXPECT_EQ(shown[1000]["message"], "99001 more diagnostics are not shown: only the first 1000 of a document are");
  EXPECT_EQ(shown[1000]["severity"], 3);
}

// A thousand stray characters spread along a line of 10 MB, after a
// character of two bytes and one UTF-16 unit: each diagnostic's place is
// found without walking the line from its start.
TEST(limits, positions_on_one_long_line_cost_no_walk_along_it) {
  constexpr std::size_t apart = 10000;
  std::string line = "/* \xc3\xa9 */";
  for (int i = 0; i < 1000; ++i) line += "?" + std::string(apart - 1, ' ');
  std::string text = "in/out x;\n" + line + "\nbegin x := 1 end.\n";
  std::string out = answers_within({initialize_request(), open_notification(uri, text)}, "publishDiagnostics", 20);
  json published = message_with(out, "publishDiagnostics");
  ASSERT_TRUE(published.is_object());
  const json& shown = published["params"]["diagnostics"];
  ASSERT_EQ(shown.size(), 1000u);
  std::size_t last = 8 + 999 * apart;  // "/* e */" is 8 bytes and 7 units
  EXPECT_EQ(shown[999]["range"],
            json({{"start", {{"line", 1}, {"character", last - 1}}}, {"end", {{"line", 1}, {"character", last}}}}));
}

TEST(limits, folding_over_comments_never_closed_searches_once) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "/* ";
  json ask = request(2, "textDocument/foldingRange", {{"textDocument", {{"uri", uri}}}});
  std::string out = answers_within({initialize_request(), open_notification(uri, text), ask}, "{\"id\":2,", 20);
  EXPECT_EQ(message_with(out, "{\"id\":2,"), result_answer(2, json::array()));
}

// 20,000 changes to a document of 20,000 lines of 200 bytes (4 MB) in one
// didChange, in document order and in the reverse order editors use for
// several cursors: each inserts a character and deletes one further on, so
// that the text changes length; the last makes an undeclared name on the
// last line. Indexing or moving the text at each change would be 80 GB.
class many_changes : public testing::TestWithParam<bool> {};

TEST_P(many_changes, cost_the_document_once) {
  constexpr int lines = 20000 / scale;
  std::string text = "in/out x;\n";
  for (int i = 0; i < lines; ++i) text += "// " + std::string(196, 'c') + "\n";
  text += "begin x := 1 end.\n";
  json changes = json::array();
  auto replace = [&](int line, int from, int to, const char* by) {
    json start = {{"line", line}, {"character", from}}, end = {{"line", line}, {"character", to}};
    changes.push_back({{"range", {{"start", start}, {"end", end}}}, {"text", by}});
  };
  bool forward = GetParam();
  for (int i = 0; i < lines; ++i) {
    int line = forward ? 1 + i : lines - i;
    replace(line, 3, 3, "A");
    replace(line, 100, 101, "");
  }
  replace(1 + lines, 11, 12, "y");
  json change = notification("textDocument/didChange",
                             {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", changes}});
  json ask = request(2, "textDocument/hover",
                     {{"textDocument", {{"uri", uri}}}, {"position", {{"line", lines}, {"character", 0}}}});
  std::string out = answers_within({initialize_request(), open_notification(uri, text), change, ask}, "{\"id\":2,", 20);
  json published = message_with(out, "\"version\":2");
  ASSERT_TRUE(published.is_object());
  ASSERT_EQ(published["params"]["diagnostics"].size(), 1u);
  EXPECT_EQ(published["params"]["diagnostics"][0]["message"],
            "ERROR (line " + std::to_string(lines + 2) + "): y is not declared\n");
}

INSTANTIATE_TEST_SUITE_P(kel_lsp, many_changes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "forward" : "backward"; });

// A source of 500 stray characters: its diagnostics are some 100 KB.
std::string stray_source(int version) {
  std::string text = "// version " + std::to_string(version) + "\n";
  for (int i = 0; i < 500; ++i) text += "?\n";
  return text;
}

// A client that sends 200 changes and never reads: 20 MB of diagnostics
// if every one waited. Only the latest of a document waits once the
// client is behind, and `exit` ends the server though nothing was read.
TEST(limits, a_client_that_never_reads_costs_a_bounded_queue_and_exit_ends_the_server) {
  live_server server({}, false);
  std::vector<json> in = {initialize_request(), open_notification(uri, stray_source(1))};
  for (int version = 2; version <= 200 / scale; ++version)
    in.push_back(notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                         {"contentChanges", {{{"text", stray_source(version)}}}}}));
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  EXPECT_TRUE(server.write(framed_all(in), 20)) << "the server stopped reading";
  EXPECT_EQ(server.finish(20), 0) << "exit waited for a client that does not read";
  RecordProperty("peak_kib", std::to_string(server.peak_kib()));
  if (peaks_tell) {
    EXPECT_LT(server.peak_kib(), 25 * 1024) << "the unread diagnostics were kept";
  }
}

// Memory exhausted while a document is compiled (6,000,000 stray
// characters under a limit of 1 GiB) ends nothing: the document is given
// up, the user told, and the next requests answered. (Not under the
// address sanitizer, which needs far more address space than that.)
TEST(limits, memory_exhausted_in_a_compile_leaves_the_server_answering) {
  if (!peaks_tell) GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
  live_server server({}, true, std::size_t{1} << 30);
  std::string stray;
  for (int i = 0; i < 6000000; ++i) stray += "?\n";
  json hover = request(2, "textDocument/hover",
                       {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 0}}}});
  ASSERT_TRUE(server.write(framed_all({initialize_request(), open_notification(uri, stray), hover}), 20));
  EXPECT_TRUE(server.wait_for("\"id\":2,", 20));
  ASSERT_TRUE(server.write(framed_all(shutdown_and_exit(99))));
  EXPECT_EQ(server.finish(20), 0);
  EXPECT_EQ(
      server.out(),
      framed_all(
          {initialize_answer(1),
           notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}),
           notification("window/showMessage",
                        {{"type", 1},
                         {"message", "kel-lsp: " + uri + " is no longer followed (memory exhausted): open it again"}}),
           error_answer(2, -32602, "the document " + uri + " is not open"), result_answer(99, nullptr)}));
  EXPECT_EQ(server.err(), "kel-lsp: textDocument/didOpen ignored: memory exhausted\n");
}

// Answers cannot be dropped: past --max-unread the server ends.
TEST(limits, answers_left_unread_past_the_limit_end_the_server) {
  live_server server({"--max-unread", "1"}, false);
  std::string source = "in/out x;\nvar ";
  for (int i = 0; i < 400; ++i) source += "v" + std::to_string(i) + ", ";
  source += "w;\nbegin x := 1 end.\n";
  std::vector<json> in = {initialize_request(), open_notification(uri, source)};
  for (int id = 2; id < 300; ++id)
    in.push_back(request(id, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}));
  server.write(framed_all(in), 20);  // the server may end before it has read it all
  EXPECT_EQ(server.finish(20), 1);
  EXPECT_EQ(server.err(), "kel-lsp: the client has left over 1 MiB of answers unread: ending\n");
}

}  // namespace
