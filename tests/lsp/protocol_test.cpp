// The protocol itself: the session's life (initialize, shutdown, exit),
// and what the server answers to input it cannot use. Each case is the
// bytes a client sends and the exact bytes, errors and status the server
// ends with; the server must go on after every bad message.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

// One run of the server: what it is given and what it must produce. The last three members have
// defaults, so a case gives them when it differs, and in this order: one with args has to spell
// out errors and status too. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
struct protocol_case {
  const char* name;
  // Raw bytes and not a list of messages, since several cases break the framing or the JSON
  // itself.
  std::string input;
  // Compared in order, with nothing missing or added. Where the server cannot read an id, the
  // expected error carries a null one; where it can, the error repeats it, such as 5 or "s".
  std::vector<json> output;
  // What goes to standard error: complaints about the command line, and notes on ignored
  // notifications, which have no answer to carry an error.
  std::string errors = "";
  // 0 after shutdown and then exit, 1 when exit or the end of input comes without shutdown, 2 for
  // a wrong command line.
  int status = 0;
  std::vector<std::string> args = {};
};

const std::string uri = "file:///w/p.kel";
const std::string clean = "in/out x;\nbegin x := 1 end.\n";
const std::string usage = "usage: kel-lsp [--compiler kelc|kelc-proc|kelc-basic|auto] [--max-unread MiB] [--stdio]\n";

// Puts middle between initialize and the closing shutdown and exit. When middle is broken, the
// answer to shutdown shows that the server found its way to the next message. Id 99 keeps clear of
// the 1 of initialize and the small ids used in middle.
std::string with_init(std::string middle) {
  return framed(initialize_request()) + middle + framed_all(shutdown_and_exit(99));
}

// What follows with_init's input: its answers around those of `middle`.
std::vector<json> answers(std::vector<json> middle) {
  std::vector<json> all = {initialize_answer(1)};
  all.insert(all.end(), middle.begin(), middle.end());
  // exit is a notification, so the answer to shutdown comes last.
  all.push_back(result_answer(99, nullptr));
  return all;
}

// The position is passed on as it is, so that a case can send a string or a negative number as its
// line.
json hover_at(int id, const std::string& document, json position) {
  return request(id, "textDocument/hover", {{"textDocument", {{"uri", document}}}, {"position", position}});
}

// A million nested arrays: a recursive parser would overflow its stack.
std::string framed_deep() {
  // The body is joined as text, so the test itself never builds a JSON value nested this deep. It
  // is about two million bytes, far under the size limit of 67108864, so it is the nesting that
  // the server refuses.
  std::string body = R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":)" + std::string(1000000, '[') +
                     std::string(1000000, ']') + "}";
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<protocol_case> cases() {
  // Its version is 1, the default of open_notification. The notification that follows didClose has
  // no version, so that case builds its own.
  json no_diagnostics = diagnostics_notification(uri, json::array());
  // Some cases do without with_init. In the one over the size limit, whatever follows the header
  // counts as its body and a shutdown would be swallowed, so the input ends there and the status
  // is 1. In the one with LF line ends, the length 58 takes in the 45 bytes of the shutdown
  // request and 13 of the 30 spaces; the other 17 stand before the next header line, which must
  // still be read. The malformed JSON is announced with its true length, 9, so the next message
  // begins right after it.
  return {
      {"shutdown_then_exit_ends_with_status_0", with_init(""), answers({})},
      {"exit_without_shutdown_ends_with_status_1",
       framed(initialize_request()) + framed(notification("exit", nullptr)),
       {initialize_answer(1)},
       "",
       1},
      {"end_of_input_without_exit_ends_with_status_1", framed(initialize_request()), {initialize_answer(1)}, "", 1},
      {"utf_8_is_used_when_the_client_offers_it",
       framed(initialize_request({{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}}})) +
           framed_all(shutdown_and_exit(99)),
       {initialize_answer(1, "utf-8"), result_answer(99, nullptr)}},
      {"a_request_before_initialize_is_refused",
       framed(hover_at(7, uri, {{"line", 0}, {"character", 0}})) + with_init(""),
       [&] {
         // The list from answers begins with the answer to initialize, but this refusal is written
         // before initialize is read, so it goes in front.
         auto all = answers({});
         all.insert(all.begin(), error_answer(7, -32002, "the server is not initialized"));
         return all;
       }()},
      {"initialize_twice_is_refused", with_init(framed(request(2, "initialize", {{"capabilities", json::object()}}))),
       answers({error_answer(2, -32600, "the server is already initialized")})},
      {"a_request_after_shutdown_is_refused",
       framed(initialize_request()) + framed(request(2, "shutdown", nullptr)) +
           framed(hover_at(3, uri, {{"line", 0}, {"character", 0}})) + framed(notification("exit", nullptr)),
       {initialize_answer(1), result_answer(2, nullptr), error_answer(3, -32600, "the server is shutting down")}},
      {"malformed_json_is_a_parse_error", with_init("Content-Length: 9\r\n\r\n{\"id\": 1,"),
       answers({error_answer(nullptr, -32700, "the message is not valid JSON")})},
      {"a_header_line_without_a_colon_is_skipped_to_the_next_message",
       with_init("Content-Lenght 10\r\n\r\n{\"id\": 1}\r\n"),
       answers({error_answer(nullptr, -32700, "the header line is not \"Name: value\"")})},
      {"a_header_without_content_length_is_skipped_to_the_next_message",
       with_init("Content-Type: application/json\r\n\r\n{\"jsonrpc\": \"2.0\"}"),
       answers({error_answer(nullptr, -32700, "the header has no Content-Length")})},
      {"a_length_that_is_not_a_number", with_init("Content-Length: -3\r\n\r\n{}"),
       answers({error_answer(nullptr, -32700, "Content-Length is not a decimal number")})},
      {"lf_line_ends_and_other_headers_are_taken",
       framed(initialize_request()) +
           "content-length: 58\nContent-Type: application/vscode-jsonrpc; charset=utf-8\n\n" +
           json({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}}).dump() + std::string(30, ' ') +
           framed(notification("exit", nullptr)),
       {initialize_answer(1), result_answer(99, nullptr)}},
      {"a_message_over_the_size_limit_is_skipped",
       framed(initialize_request()) + "Content-Length: 999999999999\r\n\r\n{}",
       {initialize_answer(1),
        error_answer(nullptr, -32700, "the message of 999999999999 bytes is over the limit of 67108864 bytes")},
       "",
       1},
      {"nesting_too_deep_for_the_parser", with_init(framed_deep()),
       answers({error_answer(nullptr, -32700, "the message nests deeper than 256 levels")})},
      {"an_array_is_not_a_message", with_init(framed(json::array({request(5, "shutdown", nullptr)}))),
       answers({error_answer(nullptr, -32600, "a message is a JSON object")})},
      {"a_message_without_jsonrpc", with_init(framed({{"id", 5}, {"method", "shutdown"}})),
       answers({error_answer(5, -32600, "\"jsonrpc\" is not \"2.0\"")})},
      {"an_id_that_is_an_object", with_init(framed({{"jsonrpc", "2.0"}, {"id", {{"a", 1}}}, {"method", "shutdown"}})),
       answers({error_answer(nullptr, -32600, "an id is a string or an integer")})},
      {"a_method_that_is_a_number", with_init(framed({{"jsonrpc", "2.0"}, {"id", "s"}, {"method", 12}})),
       answers({error_answer("s", -32600, "\"method\" is not a string")})},
      {"an_unknown_request_and_an_unknown_notification",
       with_init(framed(request(4, "workspace/symbol", {{"query", ""}})) +
                 framed(notification("$/unknown", {{"x", 1}}))),
       answers({error_answer(4, -32601, "unknown method workspace/symbol")})},
      {"answers_from_the_client_are_taken_silently",
       with_init(framed({{"jsonrpc", "2.0"}, {"id", 41}, {"result", nullptr}})), answers({})},
      {"params_of_the_wrong_type",
       with_init(framed(open_notification(uri, clean)) + framed(hover_at(2, uri, {{"line", "0"}, {"character", 0}})) +
                 framed(request(3, "textDocument/hover", {{"textDocument", uri}})) +
                 framed(request(4, "textDocument/references", nullptr))),
       answers({no_diagnostics, error_answer(2, -32602, "\"line\" is not an unsigned 32-bit integer"),
                error_answer(3, -32602, "an object was expected where \"uri\" is read"),
                error_answer(4, -32602, "an object was expected where \"textDocument\" is read")})},
      {"positions_out_of_range",
       with_init(framed(open_notification(uri, clean)) + framed(hover_at(2, uri, {{"line", 3}, {"character", 0}})) +
                 framed(hover_at(3, uri, {{"line", -1}, {"character", 0}})) +
                 framed(hover_at(4, uri, {{"line", 0}, {"character", 4000}}))),
       answers({no_diagnostics, error_answer(2, -32602, "line 3 is past the end of the document (3 lines)"),
                error_answer(3, -32602, "\"line\" is not an unsigned 32-bit integer"), result_answer(4, nullptr)})},
      {"a_document_that_is_not_open",
       with_init(framed(hover_at(2, "file:///w/other.kel", {{"line", 0}, {"character", 0}}))),
       answers({error_answer(2, -32602, "the document file:///w/other.kel is not open")})},
      {"a_document_closed_twice_and_a_change_to_a_closed_one",
       with_init(framed(open_notification(uri, clean)) +
                 framed(notification("textDocument/didClose", {{"textDocument", {{"uri", uri}}}})) +
                 framed(notification("textDocument/didClose", {{"textDocument", {{"uri", uri}}}})) +
                 framed(notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                                {"contentChanges", {{{"text", ""}}}}}))),
       answers({no_diagnostics,
                notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}})}),
       "kel-lsp: textDocument/didClose ignored: the document file:///w/p.kel is not open\n"
       "kel-lsp: textDocument/didChange ignored: the document is not open\n"},
      {"an_unknown_compiler_in_initialization_options_is_named_and_the_compiler_kept",
       framed(initialize_request(json::object(), {{"compiler", "fast"}})) +
           framed(open_notification(uri, "var v;\nbegin v := 1 end.\n")) + framed_all(shutdown_and_exit(99)),
       {notification(
            "window/showMessage",
            {{"type", 2},
             {"message",
              "kel-lsp: initializationOptions.compiler \"fast\" is not a compiler (kelc, kelc-proc, kelc-basic "
              "or auto): the compiler stays kelc"}}),
        initialize_answer(1),
        diagnostics_notification(
            uri,
            {{{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 3}}}}},
              {"severity", 1},
              {"source", "kelc"},
              {"code", "syntax-error"},
              {"message",
               "SYNTACTIC ERROR (Line 1): syntax error, unexpected VAR, expecting "
               "INOUT\n 1 syntactic errors occured\n"},
              {"relatedInformation",
               {{{"location",
                  {{"uri", uri},
                   {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 3}}}}}}},
                 {"message",
                  "at the start of the program, where its in/out header goes: one of these may come next: "
                  "'in/out'"}}}}}}),
        result_answer(99, nullptr)},
       "",
       0,
       {"--compiler", "kelc"}},
      {"an_option_that_is_not_one", "", {}, "kel-lsp: unknown option '--fast'\n" + usage, 2, {"--fast"}},
      {"a_wrong_command_line",
       "",
       {},
       "kel-lsp: unknown compiler 'kelc-fast': the names are kelc, kelc-proc, kelc-basic and auto\n" + usage,
       2,
       {"--compiler", "kelc-fast"}},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// protocol_case. Without it a failure would show the struct as raw bytes.
void PrintTo(const protocol_case& c, std::ostream* out) { *out << c.name; }

class protocol : public testing::TestWithParam<protocol_case> {};

TEST_P(protocol, answers_exactly) {
  const protocol_case& c = GetParam();
  run_result got = run_server(c.input, c.args);
  // Bytes are compared, not parsed JSON, so key order, spacing and the Content-Length headers
  // count too.
  EXPECT_EQ(got.out, framed_all(c.output));
  EXPECT_EQ(got.err, c.errors);
  EXPECT_EQ(got.status, c.status);
}

// The input is empty, so the version line has to come from the option alone, without a frame and
// with nothing on standard error.
TEST(command_line, version_is_the_package_version) {
  run_result got = run_server("", {"--version"});
  EXPECT_EQ(got.out, std::string("kel-lsp ") + KELC_VERSION + "\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

// The case's name takes the place of its number, so that one case can be run with a filter such as
// kel_lsp/protocol.answers_exactly/initialize_twice_is_refused.
INSTANTIATE_TEST_SUITE_P(kel_lsp, protocol, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<protocol_case>& info) { return info.param.name; });

}  // namespace
