// Sessions over several messages: which compiler a document gets (set on
// the command line, in initializationOptions, by a change of settings, or
// chosen by the source), changes to a document, and positions counted in
// UTF-16 or in bytes.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

// The one document that the helpers and the cases below speak of. Its text is given in the open
// notification and in later changes.
const std::string uri = "file:///w/p.kel";

// Valid for kelc-basic only (no header), with one undeclared name.
const std::string headless = "var v;\nbegin v := w end.\n";
// kelc reports nothing; kelc-proc refuses the second a.
const std::string two_as =
    "in/out x;\nproc p;\n  var a;\n  a := 1;\nproc q;\n  var a;\n  a := 2;\nbegin p(); q() end.\n";

json undeclared_w(const char* compiler) {
  return {{{"range", range_in(headless, "v := w", 5, 1)},
           {"severity", 1},
           {"source", compiler},
           {"code", "not-declared"},
           {"message", "ERROR (line 2): w is not declared\n"}}};
}

json second_a(const char* compiler) {
  return {{{"range", range_in(two_as, "var a", 4, 1, 1)},
           {"severity", 1},
           {"source", compiler},
           {"code", "already-declared"},
           {"message", "ERROR: (line 6): a is already declared"}}};
}

// One row of the table. Rows are filled by position, so a row that sets a later field must also
// write out those before it: the UTF-8 row gives an empty args to reach initialize and encoding.
// Moving or inserting a field changes the meaning of the rows.
struct session_case {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::vector<json> in;  // after initialize, before shutdown
  // What the server must send between its answers to initialize and to shutdown, in this order,
  // the published diagnostics included.
  std::vector<json> out;
  // Left empty, no compiler is set on the command line.
  std::vector<std::string> args = {};
  json initialize = initialize_request();
  // The position encoding that the answer to initialize must name.
  std::string encoding = "utf-16";
  // The exact text expected on standard error: with the default, a single stray line there fails
  // the case.
  std::string errors = "";
};

// The position is zero-based, and its character counts units of the encoding agreed in initialize.
// The id must differ from 1 and 99, which goes_exactly uses for initialize and shutdown.
json hover(int id, json position) {
  return request(id, "textDocument/hover", {{"textDocument", {{"uri", uri}}}, {"position", position}});
}

// The changes are an array even when there is one: an element with text alone replaces the whole
// document, one with a range replaces that part.
json changed(int version, json changes) {
  return notification("textDocument/didChange",
                      {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}});
}

// A comment with a 2-byte and a 4-byte character before x: 3 UTF-16
// units, 6 bytes.
const std::string wide = "in/out x;\nbegin /* \xc3\xa9\xf0\x9f\x98\x80 */ x := 1 end.\n";

// The expected answer for the x after the comment in wide. The columns are parameters because they
// depend on the encoding: x is at 16 in UTF-16 units and at 19 in bytes, the comment's two wide
// characters taking 3 units but 6 bytes. The rest of the answer is the same for both.
json hover_x(int id, int from, int to) {
  return result_answer(
      id,
      {{"contents",
        {{"kind", "markdown"},
         {"value", "`variable x: level 0, offset 1`\n\ndeclared in the in/out header, line 1\n\n```\nSTO 1 1\n```"}}},
       {"range", {{"start", {{"line", 1}, {"character", from}}}, {"end", {{"line", 1}, {"character", to}}}}}});
}

// The types are the protocol's: 1 is an error, used when a document is given up, and 2 a warning,
// used for a refused setting.
json show(int type, const std::string& message) {
  return notification("window/showMessage", {{"type", type}, {"message", message}});
}

// An empty list makes the editor drop what it shows for the document; sending nothing would leave
// the old diagnostics standing.
json cleared() {
  return notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

// Start and end are the same place, so nothing is replaced. Lines count from 0: insert_at(1, ...)
// puts its text before the second line.
json insert_at(int line, const std::string& text) {
  json at = {{"line", line}, {"character", 0}};
  return {{"range", {{"start", at}, {"end", at}}}, {"text", text}};
}

// The header has a ';' too, so the one that is too many is occurrence 1.
const std::string syntax_error = "in/out x;\nbegin x := 1; end.\n";
// Occurrence 2 of x begins the second statement: 0 is in the header and 1 in the first statement.
const std::string missing_semicolon = "in/out x;\nbegin x := 1 x := 2 end.\n";

// The table of sessions; a new row is a new test. A settings message is followed by diagnostics
// even when its value is refused, so such a row expects the warning and then the diagnostics
// again. In the row with a change past the end, the text has 3 lines, counting the empty one after
// the last newline; the first insertion makes it 4, which is the count the error gives though
// neither insertion is kept.
std::vector<session_case> cases() {
  // The client offers UTF-8 alone, so the answer to initialize must name it and columns are
  // counted in bytes.
  json utf8 = initialize_request({{"general", {{"positionEncodings", {"utf-8"}}}}});
  // The rows on the compiler's choice show which setting wins: initializationOptions over the
  // command line, and "auto" there undoes a compiler the command line had set. With kelc on the
  // command line and "auto" in the options, headless goes to kelc-basic, because it has no header.
  return {
      {"a_source_without_header_is_compiled_by_kelc_basic",
       {open_notification(uri, headless)},
       {diagnostics_notification(uri, undeclared_w("kelc-basic"))}},
      {"a_source_with_header_is_compiled_by_kelc",
       {open_notification(uri, two_as)},
       {diagnostics_notification(uri, json::array())}},
      {"the_command_line_sets_the_compiler",
       {open_notification(uri, two_as)},
       {diagnostics_notification(uri, second_a("kelc-proc"))},
       {"--compiler", "kelc-proc"}},
      {"initialization_options_set_it_over_the_command_line",
       {open_notification(uri, two_as)},
       {diagnostics_notification(uri, second_a("kelc-proc"))},
       {"--compiler", "kelc"},
       initialize_request(json::object(), {{"compiler", "kelc-proc"}})},
      {"auto_in_initialization_options_leaves_it_to_the_source",
       {open_notification(uri, headless)},
       {diagnostics_notification(uri, undeclared_w("kelc-basic"))},
       {"--compiler", "kelc"},
       initialize_request(json::object(), {{"compiler", "auto"}})},
      {"a_change_of_settings_compiles_again",
       {open_notification(uri, two_as),
        notification("workspace/didChangeConfiguration", {{"settings", {{"kel", {{"compiler", "kelc-proc"}}}}}})},
       {diagnostics_notification(uri, json::array()), diagnostics_notification(uri, second_a("kelc-proc"))}},
      {"changes_whole_and_in_ranges",
       {open_notification(uri, "in/out x;\nbegin x := 1 end.\n"), changed(2, {{{"text", headless}}}),
        changed(3,
                {{{"range", {{"start", {{"line", 1}, {"character", 11}}}, {"end", {{"line", 1}, {"character", 12}}}}},
                  {"text", "v"}}})},
       {diagnostics_notification(uri, json::array()), diagnostics_notification(uri, undeclared_w("kelc-basic"), 2),
        diagnostics_notification(uri, json::array(), 3)}},
      {"closing_clears_the_diagnostics",
       {open_notification(uri, headless), notification("textDocument/didClose", {{"textDocument", {{"uri", uri}}}})},
       {diagnostics_notification(uri, undeclared_w("kelc-basic")),
        notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}})}},
      {"an_unknown_compiler_in_the_settings_is_named_and_the_compiler_kept",
       {open_notification(uri, two_as),
        notification("workspace/didChangeConfiguration", {{"settings", {{"kel", {{"compiler", "kelc-fast"}}}}}}),
        notification("workspace/didChangeConfiguration", {{"settings", {{"kel", {{"compiler", 3}}}}}})},
       {diagnostics_notification(uri, second_a("kelc-proc")),
        show(2,
             "kel-lsp: kel.compiler \"kelc-fast\" is not a compiler (kelc, kelc-proc, kelc-basic or auto): the "
             "compiler stays kelc-proc"),
        diagnostics_notification(uri, second_a("kelc-proc")),
        show(2,
             "kel-lsp: kel.compiler 3 is not a compiler (kelc, kelc-proc, kelc-basic or auto): the compiler stays "
             "kelc-proc"),
        diagnostics_notification(uri, second_a("kelc-proc"))},
       {"--compiler", "kelc-proc"}},
      {"a_syntax_error_is_one_diagnostic_holding_its_count_line",
       {open_notification(uri, syntax_error)},
       {diagnostics_notification(uri, {{{"range", range_of(syntax_error, "end", 0)},
                                        {"severity", 1},
                                        {"source", "kelc"},
                                        {"code", "syntax-error"},
                                        {"message",
                                         "SYNTACTIC ERROR (Line 2): syntax error, unexpected END, expecting BEGN or IF "
                                         "or WHILE or ID\n 1 syntactic errors occured\n"},
                                        {"relatedInformation",
                                         {{{"location", {{"uri", uri}, {"range", range_of(syntax_error, "end", 0)}}},
                                           {"message",
                                            "in a list of statements, after a ';': one of these may come next: "
                                            "'begin', 'if', 'while', a name"}},
                                          {{"location", {{"uri", uri}, {"range", range_of(syntax_error, ";", 1)}}},
                                           {"message",
                                            "a ';' goes between two statements, not after the last one before "
                                            "'end'"}}}}}})}},
      // A ';' left out between two statements: proved by a compile with it.
      {"a_missing_semicolon_is_noted_where_it_goes",
       {open_notification(uri, missing_semicolon)},
       {diagnostics_notification(
           uri,
           {{{"range", range_of(missing_semicolon, "x", 2)},
             {"severity", 1},
             {"source", "kelc"},
             {"code", "syntax-error"},
             {"message",
              "SYNTACTIC ERROR (Line 2): syntax error, unexpected ID, expecting END\n 1 syntactic errors occured\n"},
             {"relatedInformation",
              {{{"location", {{"uri", uri}, {"range", range_of(missing_semicolon, "x", 2)}}},
                {"message", "in a compound statement, after its statements: one of these may come next: 'end'"}},
               {{"location", {{"uri", uri}, {"range", range_of(missing_semicolon, "x", 2)}}},
                {"message", "a ';' goes between two statements: one is missing before this one"}}}}}})}},
      // Nothing of a refused change is applied, and no answer comes from a
      // text the editor does not have: the document is given up.
      {"a_change_past_the_end_is_refused_and_the_document_given_up",
       {open_notification(uri, "in/out x;\nbegin x := 1 end.\n"),
        changed(2, {insert_at(1, "var y;\n"), insert_at(7, "y := 2;")}), hover(2, {{"line", 1}, {"character", 6}})},
       {diagnostics_notification(uri, json::array()), cleared(),
        show(1, "kel-lsp: " + uri +
                    " is no longer followed (line 7 is past the end of the document (4 lines)): open it again"),
        error_answer(2, -32602, "the document " + uri + " is not open")},
       {},
       initialize_request(),
       "utf-16",
       "kel-lsp: textDocument/didChange ignored: line 7 is past the end of the document (4 lines)\n"},
      // Each change is read in the text the one before left: the second is
      // on the line the first moved down, after characters of one and two
      // UTF-16 units.
      {"ranged_changes_in_one_change_apply_one_after_another",
       {open_notification(uri, "in/out x;\nbegin /* \xc3\xa9\xf0\x9f\x98\x80 */ x := 1 end.\n"),
        changed(2,
                {insert_at(1, "var v;\n"),
                 {{"range", {{"start", {{"line", 2}, {"character", 21}}}, {"end", {{"line", 2}, {"character", 22}}}}},
                  {"text", "v"}}}),
        hover(2, {{"line", 2}, {"character", 21}})},
       {diagnostics_notification(uri, json::array()), diagnostics_notification(uri, json::array(), 2),
        result_answer(
            2, {{"contents",
                 {{"kind", "markdown"},
                  {"value",
                   "`variable v: level 1, offset 1`\n\ndeclared in the main block, line 2\n\n```\nLOAD 0 1\n```"}}},
                {"range", {{"start", {{"line", 2}, {"character", 21}}}, {"end", {{"line", 2}, {"character", 22}}}}}})}},
      {"positions_in_utf_16",
       {open_notification(uri, wide), hover(2, {{"line", 1}, {"character", 16}})},
       {diagnostics_notification(uri, json::array()), hover_x(2, 16, 17)}},
      {"positions_in_bytes_when_the_client_takes_utf_8",
       {open_notification(uri, wide), hover(2, {{"line", 1}, {"character", 19}})},
       {diagnostics_notification(uri, json::array()), hover_x(2, 19, 20)},
       {},
       utf8,
       "utf-8"},
  };
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of session_case.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const session_case& c, std::ostream* out) { *out << c.name; }

// Holds no state: what differs between the tests is in the parameter.
class session : public testing::TestWithParam<session_case> {};

// Puts the row between a common start and end, runs the server on the whole input and compares
// everything it wrote. The input is complete before the run, so no message in a row can depend on
// an earlier answer.
TEST_P(session, goes_exactly) {
  const session_case& c = GetParam();
  std::vector<json> in = {c.initialize};
  in.insert(in.end(), c.in.begin(), c.in.end());
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  std::vector<json> out = {initialize_answer(1, c.encoding)};
  out.insert(out.end(), c.out.begin(), c.out.end());
  // The null result answers shutdown; exit is a notification and gets no answer, so this is the
  // last message expected.
  out.push_back(result_answer(99, nullptr));
  run_result got = run_server(framed_all(in), c.args);
  // Compared as framed text, so a message that is missing, added or out of order fails the case,
  // as does one that differs in a single character.
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.err, c.errors);
  // An exit that follows shutdown ends with status 0, also in the sessions where a change or a
  // setting was refused.
  EXPECT_EQ(got.status, 0);
}

// Names the tests after their rows instead of by index, so that adding a row leaves the names of
// the others as they are.
INSTANTIATE_TEST_SUITE_P(kel_lsp, session, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<session_case>& info) { return info.param.name; });

}  // namespace
