// The framing as clients really write it: a session of several hundred
// KiB cut into pieces at every kind of place (inside header lines, byte by
// byte, inside bodies, either side of each 64 KiB, at random), each piece
// written after a pause, so that the server's reads end there. Every
// request is answered, in order, and the output is what the same session
// written at once gives. A bad header is answered as soon as it is seen,
// once, and the session goes on.
#include <gtest/gtest.h>

#include "tests/lsp/live_server.h"
#include "tests/lsp/lsp_session.h"

namespace {

const std::string uri = "file:///w/pieces.kel";

std::string source(int version) {
  return "in/out x;\nbegin x := " + std::to_string(version) + " end.\n// version " + std::to_string(version) + "\n";
}

json hover_x(int id) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"method", "textDocument/hover"},
          {"params",
           {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", 1}, {"character", 6}}},
            {"padding", std::string(900, 'p')}}}};
}

json change_to(int version) {
  return notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                 {"contentChanges", {{{"text", source(version)}}}}});
}

// Some 400 KiB: a large first version, then 300 requests of 1 KiB with a
// change of the document every tenth.
std::vector<json> long_session() {
  std::vector<json> in = {initialize_request(),
                          open_notification(uri, source(1) + "// " + std::string(100000, 'c') + "\n")};
  for (int i = 0; i < 300; ++i) {
    if (i % 10 == 0) in.push_back(change_to(2 + i / 10));
    in.push_back(hover_x(100 + i));
  }
  for (const json& last : shutdown_and_exit(999)) in.push_back(last);
  return in;
}

// Writes the session cut at `cuts`, pausing after each piece so that the
// server's read ends there; after each request it waits for the answer
// (the server then waits for input, as when a client sends one request at
// a time). False if an answer did not come.
bool write_in_pieces(live_server& server, const std::vector<json>& session, const std::vector<std::size_t>& cuts) {
  std::string stream;
  std::vector<std::pair<std::size_t, std::string>> requests_end;  // where a request ends, and its answer's start
  for (const json& message : session) {
    stream += framed(message);
    if (message.contains("id") && message["method"] != "shutdown")
      requests_end.push_back({stream.size(), "{\"id\":" + message["id"].dump() + ","});
  }
  std::size_t at = 0;
  auto next_request = requests_end.begin();
  auto next_cut = cuts.begin();
  bool all_answered = true;
  while (at < stream.size()) {
    std::size_t to = stream.size();
    if (next_cut != cuts.end()) to = std::min(to, *next_cut);
    if (next_request != requests_end.end()) to = std::min(to, next_request->first);
    if (!server.write(std::string_view(stream).substr(at, to - at))) return false;
    at = to;
    while (next_cut != cuts.end() && *next_cut <= at) ++next_cut;
    if (next_request != requests_end.end() && next_request->first == at) {
      all_answered = server.wait_for(next_request->second, 3) && all_answered;
      ++next_request;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  return all_answered;
}

// The ids of the answers, in the order written.
std::vector<int> answered_ids(const std::string& out) {
  std::vector<int> ids;
  for (std::size_t at = out.find("{\"id\":"); at != std::string::npos; at = out.find("{\"id\":", at + 1))
    ids.push_back(std::atoi(out.c_str() + at + 6));
  return ids;
}

TEST(transport, a_session_in_pieces_is_read_as_written_at_once) {
  std::vector<json> session = long_session();
  std::string stream = framed_all(session);
  ASSERT_GT(stream.size(), std::size_t{300} << 10);
  run_result at_once = run_server(stream);
  ASSERT_EQ(at_once.status, 0);

  live_server server;
  EXPECT_TRUE(write_in_pieces(server, session, cuts_for(stream, 30))) << "a request was not answered";
  EXPECT_EQ(server.finish(20), 0);
  std::vector<int> expected = {1};
  for (int i = 0; i < 300; ++i) expected.push_back(100 + i);
  expected.push_back(999);
  EXPECT_EQ(answered_ids(server.out()), expected);
  EXPECT_EQ(server.out(), at_once.out);
  EXPECT_EQ(server.err(), "");
}

struct bad_header_case {
  const char* name;
  std::string bad;      // written after initialize; the server must answer before more comes
  std::string problem;  // the ParseError's message
};

std::string long_line(const std::string& start) { return start + std::string(5000, '1'); }

void PrintTo(const bad_header_case& c, std::ostream* out) { *out << c.name; }

class bad_header : public testing::TestWithParam<bad_header_case> {};

// The bad header is written and the server must answer it with nothing
// more to read; then the rest of its line and a good session follow.
TEST_P(bad_header, is_answered_at_once_and_once) {
  const bad_header_case& c = GetParam();
  live_server server;
  ASSERT_TRUE(server.write(framed(initialize_request())));
  ASSERT_TRUE(server.write(c.bad));
  std::string written = json(c.problem).dump();  // as it is written inside the answer
  EXPECT_TRUE(server.wait_for(written.substr(1, written.size() - 2), 5))
      << "no answer to the bad header before more input came";
  ASSERT_TRUE(server.write("\r\n\r\n{}" + framed_all(shutdown_and_exit(99))));
  EXPECT_EQ(server.finish(10), 0);
  EXPECT_EQ(server.out(),
            framed_all({initialize_answer(1), error_answer(nullptr, -32700, c.problem), result_answer(99, nullptr)}));
}

INSTANTIATE_TEST_SUITE_P(kel_lsp, bad_header,
                         testing::Values(bad_header_case{"no_content_length", "Content-Type: application/json\r\n\r\n",
                                                         "the header has no Content-Length"},
                                         bad_header_case{"a_long_header_line_without_its_end",
                                                         long_line("Content-Length: "),
                                                         "a header line is longer than 4096 bytes"},
                                         bad_header_case{"a_long_line_of_other_bytes", long_line("X"),
                                                         "a header line is longer than 4096 bytes"},
                                         bad_header_case{"a_line_without_a_colon", "Content-Length 12\r\n",
                                                         "the header line is not \"Name: value\""},
                                         bad_header_case{"a_length_that_is_not_a_number", "Content-Length: 1e3\r\n",
                                                         "Content-Length is not a decimal number"}),
                         [](const testing::TestParamInfo<bad_header_case>& info) { return info.param.name; });

}  // namespace
