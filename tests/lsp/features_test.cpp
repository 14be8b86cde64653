// The features, each asked once of a source open in the server, answered
// exactly: definition, references and highlights by each compiler's own
// resolution (kelc's hiding, kelc-proc's one table), hover, symbols,
// folding and renames, accepted and refused.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_session.h"

namespace {

// Runs a table of cases through the server, each in a session of its own, and compares the whole
// output with messages built here. Helpers find places by searching the source for a piece of its
// text, so a changed source moves the expected ranges with it. cases() joins a source, a request
// and its answer; the parameterized test sends them between initialize and shutdown. Opening a
// document publishes diagnostics before the request is answered, so a case must state those too.
// The last test stands outside the table because it needs another URI, a string id and two
// requests in one session.
const std::string uri = "file:///w/p.kel";

// `a` declared three times, each hiding the one around it in kelc; in
// kelc-proc's one table the inner two are refused and every `a` is the
// main block's.
const std::string hiding =
    "in/out x, y;\n"
    "var a;\n"
    "proc p;\n"
    "  var a;\n"
    "  proc q;\n"
    "    var a;\n"
    "    begin a := x; y := a end;\n"
    "  begin a := 2; q() end;\n"
    "begin\n"
    "  a := 1;\n"
    "  p()\n"
    "end.\n";

// A b declared in p would hide an outer one in kelc; z is not declared.
const std::string capture =
    "in/out x;\n"
    "var a, c;\n"
    "proc p;\n"
    "  var b;\n"
    "  begin b := a; x := z end;\n"
    "begin a := 1; p() end.\n";

// The compiler writes labels a1, a2, ... for the loop and aGamma for the
// main block: a procedure renamed to one of them would be a second label
// of that name.
const std::string looping = "in/out x;\nproc p;\n  x := 1;\nbegin\n  while x = 0 do p()\nend.\n";

// total is declared and not used, and the hover case on this source still expects an empty list of
// diagnostics.
const std::string basic =
    "const limit = 10;\n"
    "var i, total;\n"
    "begin\n"
    "  i := 0;\n"
    "  while i < limit do i := i + 1\n"
    "end.\n";

const std::string commented =
    "// two lines\n"
    "// of comment\n"
    "in/out x;\n"
    "/* one\n"
    "   block */\n"
    "proc p;\n"
    "  const k = 3;\n"
    "  x := k;\n"
    "begin\n"
    "  p()\n"
    "end.\n";

// All binary operators share one priority and group to the right.
const std::string trap = "in/out s, x;\nbegin\n  if (s + 1) * (s + 1) <= x then x := 0\nend.\n";

// An aggregate filled by position, so the order of the fields matters to every case. The last
// three have defaults and can be left off, but a case that sets a later one must write the earlier
// ones too, such as {} for no arguments before its diagnostics.
struct feature_case {
  const char* name;
  std::string source;
  std::string method;
  json params;  // beside textDocument
  json result;
  std::vector<std::string> args = {};
  json diagnostics = json::array();
  std::optional<json> error = {};  // the error answered, in place of a result
};

// The context picks the occurrence and plus moves on from its start: in "y := a" a plus of 5 lands
// on the a. A position just after a name still counts as on it, as "q()" with 1 shows. position_of
// takes nth before plus, the reverse of the order here, and swapped numbers would still compile.
json at(const std::string& source, std::string_view context, std::size_t plus = 0, int nth = 0) {
  return {{"position", position_of(source, context, nth, plus)}};
}

// Works on its own copy of params, so the result of at() can be extended inside a case's
// initializer.
json with(json params, const char* key, json value) {
  params[key] = std::move(value);
  return params;
}

// Leading spaces in the context choose between declarations that look alike: in the hiding source
// "var a" with 4 is the main block's, "  var a" with 6 is the one in p, and "    var a" with 8 is
// the one in q.
json location(const std::string& source, std::string_view context, std::size_t plus, std::size_t length, int nth = 0) {
  return {{"uri", uri}, {"range", range_in(source, context, plus, length, nth)}};
}

// The range is one byte long, so this suits one-letter names only. The kinds are the protocol's: 1
// is plain text, used for the declaration, 2 is a read and 3 is a write.
json highlight(const std::string& source, std::string_view context, std::size_t plus, int kind) {
  return {{"range", range_in(source, context, plus, 1)}, {"kind", kind}};
}

// The range is that of the whole name, wherever in it the cursor stands: for "< limit" the request
// points at offset 3, the i, and the answer's range starts at 2 and is 5 long.
json markdown(const std::string& text, json range) {
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", std::move(range)}};
}

// The range covers the whole construct and the selection just its name. For p the range is 32
// bytes, from "proc" through the semicolon after its body: 8 for the first line, 15 for the second
// and 9 for the third, line ends between them included.
json symbol(const std::string& source, const char* name, int kind, const char* detail, json range, json selection,
            json children = nullptr) {
  json made = {{"name", name}, {"kind", kind}, {"range", range}, {"selectionRange", selection}};
  // The output is compared as text, so a missing detail has to be a missing member; a null written
  // in its place would not match.
  if (detail != nullptr) made["detail"] = detail;
  // A leaf has no children member at all, which differs from an empty array.
  if (!children.is_null()) made["children"] = children;
  (void)source;
  return made;
}

// The code is the protocol's RequestFailed: the request was well formed but could not be carried
// out. Bad parameters have another code.
json refused(const std::string& why) { return {{"code", -32803}, {"message", why}}; }

// The places must be listed in source order, declaration included, because the order of the array
// is part of the comparison. Each edit replaces one byte, so the old name must be one letter; the
// new one can be of any length.
json edits(const std::string& source, std::vector<std::pair<std::string_view, std::size_t>> places,
           const std::string& name) {
  json all = json::array();
  for (auto [context, plus] : places) all.push_back({{"range", range_in(source, context, plus, 1)}, {"newText", name}});
  return {{"changes", {{uri, all}}}};
}

// The outer braces make an array of one diagnostic. Both compilers give the same message for this
// source, so only the source member changes with the compiler. The message counts lines from 1,
// while the range, being the protocol's, counts from 0.
json capture_diagnostics(const char* compiler = "kelc") {
  return {{{"range", range_in(capture, "x := z", 5, 1)},
           {"severity", 1},
           {"source", compiler},
           {"code", "not-declared"},
           {"message", "ERROR (line 5): z is not declared\n"}}};
}

// Returns the bare object, not an array, because it is used twice: a case wraps it in braces as
// the published list, and trap_fix repeats it inside each fix. The source is the server itself,
// since this warning is not one of a compiler's errors.
json trap_warning() {
  return {{"range", range_of(trap, "(s + 1) * (s + 1) <= x")},
          {"severity", 2},
          {"source", "kel-lsp"},
          {"code", "grouping"},
          {"message",
           "'(s + 1) * (s + 1) <= x' groups as '(s + 1) * ((s + 1) <= x)', not as '((s + 1) * (s + 1)) <= x': "
           "all operators have one priority and group to the right"}};
}

// The text serves both as the end of the title and as the replacement, so the user reads exactly
// what will be written. Both fixes replace the same range as the warning's; only the one that
// keeps the present meaning is preferred.
json trap_fix(const char* title, const char* text, bool preferred) {
  return {{"title", std::string(title) + text},
          {"kind", "quickfix"},
          {"diagnostics", {trap_warning()}},
          {"isPreferred", preferred},
          {"edit", {{"changes", {{uri, {{{"range", range_of(trap, "(s + 1) * (s + 1) <= x")}, {"newText", text}}}}}}}}};
}

// Both ends are the starts of their contexts, so the same context given twice makes an empty
// range, a bare cursor. The context's diagnostics are left empty: the server has to find the trap
// by itself and not from what the client sends back.
json range_params(const std::string& source, std::string_view from, std::string_view to) {
  return {{"range", {{"start", position_of(source, from)}, {"end", position_of(source, to)}}},
          {"context", {{"diagnostics", json::array()}}}};
}

json proc_duplicates() {
  return {{{"range", range_in(hiding, "  var a", 6, 1)},
           {"severity", 1},
           {"source", "kelc-proc"},
           {"code", "already-declared"},
           {"message", "ERROR: (line 4): a is already declared"}},
          {{"range", range_in(hiding, "    var a", 8, 1)},
           {"severity", 1},
           {"source", "kelc-proc"},
           {"code", "already-declared"},
           {"message", "ERROR: (line 6): a is already declared"}}};
}

// An extra pair of braces around a single location makes an array of one, which is what references
// answer, while definition answers with the bare location. A case that expects an error gives
// nullptr as its result, which is then not read.
std::vector<feature_case> cases() {
  // The refused renames cover different rules: a use that would change its declaration, two names
  // clashing in one table or block, a word that cannot be a name, a label defined twice, and size.
  // For size, 600000 bytes at 2 places is 1,200,000, above the 1,048,576 of 1 MiB.
  return {
      {"definition_goes_through_two_levels_of_hiding_in_kelc", hiding, "textDocument/definition",
       at(hiding, "y := a", 5), location(hiding, "    var a", 8, 1)},
      {"definition_in_kelc_proc_finds_the_one_entry",
       hiding,
       "textDocument/definition",
       at(hiding, "y := a", 5),
       location(hiding, "var a", 4, 1),
       {"--compiler", "kelc-proc"},
       proc_duplicates()},
      {"references_of_the_innermost_a",
       hiding,
       "textDocument/references",
       with(at(hiding, "begin a := x", 6), "context", {{"includeDeclaration", true}}),
       {location(hiding, "    var a", 8, 1), location(hiding, "begin a := x", 6, 1), location(hiding, "y := a", 5, 1)}},
      {"references_without_the_declaration",
       hiding,
       "textDocument/references",
       with(at(hiding, "var a", 4), "context", {{"includeDeclaration", false}}),
       {location(hiding, "  a := 1", 2, 1)}},
      {"references_in_kelc_proc_are_every_a",
       hiding,
       "textDocument/references",
       with(at(hiding, "var a", 4), "context", {{"includeDeclaration", false}}),
       {location(hiding, "begin a := x", 6, 1), location(hiding, "y := a", 5, 1),
        location(hiding, "begin a := 2", 6, 1), location(hiding, "  a := 1", 2, 1)},
       {"--compiler", "kelc-proc"},
       proc_duplicates()},
      // An assignment's target is recorded after the uses in its
      // expression: the answer has them in source order all the same.
      {"references_in_source_order", "in/out a;\nbegin a := a + a * a; a := a end.\n", "textDocument/references",
       with(at("in/out a;\nbegin a := a + a * a; a := a end.\n", "in/out a", 7), "context",
            {{"includeDeclaration", true}}),
       [] {
         // This must stay the same text as the case's own source, because the places are searched
         // for in this copy.
         const std::string source = "in/out a;\nbegin a := a + a * a; a := a end.\n";
         json found = {location(source, "in/out a", 7, 1)};
         // The offsets count from the b of begin: 6 and 22 are the assignment targets, and 11, 15,
         // 19 and 27 the uses in expressions.
         for (std::size_t plus : {6, 11, 15, 19, 22, 27}) found.push_back(location(source, "begin", plus, 1));
         return found;
       }()},
      {"highlights_tell_reads_from_writes",
       hiding,
       "textDocument/documentHighlight",
       at(hiding, "    var a", 8),
       {highlight(hiding, "    var a", 8, 1), highlight(hiding, "begin a := x", 6, 3),
        highlight(hiding, "y := a", 5, 2)}},
      {"no_name_no_definition", hiding, "textDocument/definition", at(hiding, "begin\n"), nullptr},
      {"hover_on_a_header_variable", hiding, "textDocument/hover", at(hiding, "a := x", 5),
       markdown("`variable x: level 0, offset 1`\n\ndeclared in the in/out header, line 1\n\n```\nLOAD 3 1\n```",
                range_in(hiding, "a := x", 5, 1))},
      {"hover_on_a_procedure_lists_its_variables", hiding, "textDocument/hover", at(hiding, "q()", 1),
       markdown("`procedure q: level 2`\n\ndeclared in procedure p, line 5\n\nvariables: a (offset 1)\n\n```\nCALL q 0 "
                "1\n```",
                range_in(hiding, "q()", 0, 1))},
      {"hover_on_a_constant", basic, "textDocument/hover", at(basic, "< limit", 3),
       markdown("`constant limit = 10`\n\ndeclared in the main block, line 1\n\n```\nLIT 10\n```",
                range_in(basic, "< limit", 2, 5))},
      {"hover_on_an_undeclared_name",
       capture,
       "textDocument/hover",
       at(capture, "x := z", 5),
       nullptr,
       {},
       capture_diagnostics()},
      {"symbols_are_the_block_tree",
       commented,
       "textDocument/documentSymbol",
       json::object(),
       {symbol(commented, "in/out", 2, nullptr, range_in(commented, "in/out x", 0, 8), range_of(commented, "in/out"),
               {symbol(commented, "x", 13, "variable x: level 0, offset 1", range_in(commented, "in/out x", 7, 1),
                       range_in(commented, "in/out x", 7, 1))}),
        symbol(commented, "p", 12, "procedure p: level 1",
               range_in(commented, "proc p;\n  const k = 3;\n  x := k;", 0, 32), range_in(commented, "proc p", 5, 1),
               {symbol(commented, "k", 14, "constant k = 3", range_in(commented, "const k", 6, 1),
                       range_in(commented, "const k", 6, 1))})}},
      {"folding_blocks_and_comments",
       commented,
       "textDocument/foldingRange",
       json::object(),
       {{{"startLine", 5}, {"endLine", 10}},
        {{"startLine", 5}, {"endLine", 7}},
        {{"startLine", 0}, {"endLine", 1}, {"kind", "comment"}},
        {{"startLine", 3}, {"endLine", 4}, {"kind", "comment"}}}},
      {"prepare_rename_gives_the_name",
       hiding,
       "textDocument/prepareRename",
       at(hiding, "q()", 1),
       {{"range", range_in(hiding, "q()", 0, 1)}, {"placeholder", "q"}}},
      {"rename_the_innermost_a", hiding, "textDocument/rename", with(at(hiding, "    var a", 8), "newName", "inner"),
       edits(hiding, {{"    var a", 8}, {"begin a := x", 6}, {"y := a", 5}}, "inner")},
      {"rename_refused_when_an_outer_name_would_be_captured",
       capture,
       "textDocument/rename",
       with(at(capture, "var a", 4), "newName", "b"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("The use of 'a' on line 5 would then refer to the b declared on line 4.")},
      {"rename_refused_when_it_would_take_a_use_of_an_outer_name",
       capture,
       "textDocument/rename",
       with(at(capture, "  var b", 6), "newName", "a"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("The use of 'a' on line 5 would then refer to the renamed declaration.")},
      {"rename_refused_when_an_undeclared_name_would_be_declared",
       capture,
       "textDocument/rename",
       with(at(capture, "var a", 4), "newName", "z"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("The use of 'z' on line 5 would then refer to the renamed declaration.")},
      {"rename_refused_when_two_names_of_one_block_would_clash",
       capture,
       "textDocument/rename",
       with(at(capture, "var a, c", 7), "newName", "a"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("'a' is already declared where 'c' is declared (line 2): the names would clash.")},
      {"rename_refused_in_kelc_proc_across_blocks",
       capture,
       "textDocument/rename",
       with(at(capture, "proc p", 5), "newName", "a"),
       nullptr,
       {"--compiler", "kelc-proc"},
       capture_diagnostics("kelc-proc"),
       refused("'a' is already declared where 'p' is declared (line 3): the names would clash.")},
      {"rename_refused_to_a_keyword",
       capture,
       "textDocument/rename",
       with(at(capture, "proc p", 5), "newName", "WHILE"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("'WHILE' is a keyword, not a name.")},
      {"rename_refused_to_what_is_not_a_name",
       capture,
       "textDocument/rename",
       with(at(capture, "proc p", 5), "newName", "2p"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("'2p' is not a name: a name is a letter, then letters and digits.")},
      {"rename_refused_for_an_undeclared_name",
       capture,
       "textDocument/rename",
       with(at(capture, "x := z", 5), "newName", "w"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("'z' is not declared: there is nothing to rename.")},
      {"grouping_trap_fixes_keep_or_change_the_meaning",
       trap,
       "textDocument/codeAction",
       range_params(trap, "1) <=", "1) <="),
       {trap_fix("Keep the meaning, with parentheses: ", "(s + 1) * ((s + 1) <= x)", true),
        trap_fix("Change to the usual grouping: ", "((s + 1) * (s + 1)) <= x", false)},
       {},
       {trap_warning()}},
      {"no_fixes_away_from_a_trap",
       trap,
       "textDocument/codeAction",
       range_params(trap, "x := 0", "x := 0"),
       json::array(),
       {},
       {trap_warning()}},
      {"rename_refused_when_the_label_would_be_one_the_compiler_writes",
       looping,
       "textDocument/rename",
       with(at(looping, "proc p", 5), "newName", "a1"),
       nullptr,
       {},
       json::array(),
       refused("Renaming to 'a1' makes a program the machine refuses: label 'a1' is defined twice (first on line 3).")},
      {"rename_refused_when_the_label_would_be_the_main_blocks",
       looping,
       "textDocument/rename",
       with(at(looping, "proc p", 5), "newName", "aGamma"),
       nullptr,
       {},
       json::array(),
       refused("Renaming to 'aGamma' makes a program the machine refuses: label 'aGamma' is defined twice (first on "
               "line 3).")},
      {"rename_to_a_label_the_compiler_does_not_write", looping, "textDocument/rename",
       with(at(looping, "proc p", 5), "newName", "a3"), edits(looping, {{"proc p", 5}, {"p()", 0}}, "a3")},
      {"rename_refused_when_it_would_write_too_much",
       looping,
       "textDocument/rename",
       with(at(looping, "proc p", 5), "newName", std::string(600000, 'n')),
       nullptr,
       {},
       json::array(),
       refused("Renaming to a name of 600000 bytes at 2 places would write more than the 1 MiB a rename may write.")},
      {"rename_refused_where_there_is_no_name",
       capture,
       "textDocument/rename",
       with(at(capture, "begin a"), "newName", "w"),
       nullptr,
       {},
       capture_diagnostics(),
       refused("There is no name here to rename.")},
  };
}

// GoogleTest finds this through the argument's namespace, so it must stay beside feature_case.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const feature_case& c, std::ostream* out) { *out << c.name; }

class feature : public testing::TestWithParam<feature_case> {};

// One session per case: initialize, open, the request as id 2, then shutdown as id 99 and exit.
// Four messages are expected back, since the open brings a diagnostics notification even when its
// list is empty, and exit has no answer.
TEST_P(feature, answers_exactly) {
  const feature_case& c = GetParam();
  json params = c.params;
  // Added here so that the table holds only what differs between requests.
  params["textDocument"] = {{"uri", uri}};
  std::vector<json> in = {initialize_request(), open_notification(uri, c.source), request(2, c.method, params)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  // The presence of an error decides, not a null result: null is also a proper answer, as for a
  // definition asked where there is no name.
  json answer = c.error ? json{{"jsonrpc", "2.0"}, {"id", 2}, {"error", *c.error}} : result_answer(2, c.result);
  std::vector<json> out = {initialize_answer(1), diagnostics_notification(uri, c.diagnostics), answer,
                           result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in), c.args);
  // Comparing the full text also catches a message too many or one out of order.
  EXPECT_EQ(got.out, framed_all(out));
  // A refused rename is an ordinary answer, so nothing may be logged for it either.
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

// The case's name replaces the index in the test's name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(kel_lsp, feature, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<feature_case>& info) { return info.param.name; });

// References and renames are written as text, not as a tree: a URI and
// an id that need escaping come out as the JSON library writes them, as
// does every other answer.
TEST(text_answers, escape_as_the_others_do) {
  // The quote, the backslash and the control character must be escaped in JSON, and the accented
  // letter is outside ASCII. The dot after \x01 also ends the escape; a hex digit there would be
  // read as part of it.
  const std::string odd = "file:///w/\"quoted\" back\\slash \u00e9\x01.kel";
  const json id = "two \"2\"";
  json asking = with(at(hiding, "begin a := x", 6), "context", {{"includeDeclaration", true}});
  asking["textDocument"] = {{"uri", odd}};
  json renaming = with(at(hiding, "begin a := x", 6), "newName", "inner");
  renaming["textDocument"] = {{"uri", odd}};
  // Written out by hand to carry the string id, which must come back as the same string.
  json request_of_references = {
      {"jsonrpc", "2.0"}, {"id", id}, {"method", "textDocument/references"}, {"params", asking}};
  std::vector<json> in = {initialize_request(), open_notification(odd, hiding), request_of_references,
                          request(3, "textDocument/rename", renaming)};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  json found = json::array();
  // The first pair names its type so that the others can be bare braces. The location() helper
  // cannot be used, as it writes the URI shared by the table.
  for (auto [context, plus] : {std::pair{"    var a", 8}, {"begin a := x", 6}, {"y := a", 5}})
    found.push_back({{"uri", odd}, {"range", range_in(hiding, context, static_cast<std::size_t>(plus), 1)}});
  // This hides the edits() helper within the test; that one, too, would write the table's URI.
  json edits = json::array();
  for (auto [context, plus] : {std::pair{"    var a", 8}, {"begin a := x", 6}, {"y := a", 5}})
    edits.push_back({{"range", range_in(hiding, context, static_cast<std::size_t>(plus), 1)}, {"newText", "inner"}});
  // Hiding is allowed in kelc, the compiler used when no argument is given, so the diagnostics are
  // empty. The two answers are expected in the order of their requests.
  std::vector<json> out = {initialize_answer(1),
                           diagnostics_notification(odd, json::array()),
                           {{"jsonrpc", "2.0"}, {"id", id}, {"result", found}},
                           result_answer(3, {{"changes", {{odd, edits}}}}),
                           result_answer(99, nullptr)};
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.out, framed_all(out));
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

}  // namespace
