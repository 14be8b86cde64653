// Completion offers what the compiler would take at the cursor: the names
// a lookup there resolves, innermost first, then the keywords the parser
// could take there, each with a sortText that keeps that order. Each case
// marks the cursor with '|' and lists the names the program declares; the
// server is asked for the completion, and for each name, in a copy of the
// source with the name written at the cursor, what that use resolves to
// (hover): an offered name resolves to the declaration its item
// describes, a name not offered to none (its hover is only the entry of
// the message that it is not declared).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/lsp_session.h"

namespace {

struct completion_case {
  const char* name;
  std::string marked;                 // the source, '|' at the cursor
  std::vector<std::string> args;      // the server's
  std::vector<std::string> expected;  // the labels offered, in order
  std::vector<std::string> declared;  // names to write at the cursor and look up (none: not checked)
};

const std::vector<std::string> none = {};

std::vector<completion_case> cases() {
  const std::string hiding =
      "in/out x, y;\n"
      "var a;\n"
      "proc p;\n"
      "  var a, b;\n"
      "  proc q;\n"
      "    var a, c;\n"
      "    begin a := x; y := | end;\n"
      "  begin a := 2; q() end;\n"
      "begin\n"
      "  a := 1;\n"
      "  p()\n"
      "end.\n";
  const std::vector<std::string> hiding_names = {"a", "b", "c", "p", "q", "x", "y"};
  const std::string ended =
      "in/out x;\n"
      "var a;\n"
      "proc p;\n"
      "  var b;\n"
      "  begin b := 1 end;\n"
      "proc r;\n"
      "  var d;\n"
      "  begin d := | end;\n"
      "begin x := a end.\n";
  const std::vector<std::string> ended_names = {"a", "b", "d", "p", "r", "x"};
  const std::string refused_in_proc =
      "in/out x;\n"
      "var a;\n"
      "proc p;\n"
      "  var a, b;\n"
      "  begin x := | end;\n"
      "begin x := a end.\n";
  return {
      {"kelc_innermost_first_the_hidden_left_out",
       hiding,
       {},
       {"a", "c", "b", "q", "p", "x", "y", "not"},
       hiding_names},
      {"kelc_proc_one_table",
       hiding,
       {"--compiler", "kelc-proc"},
       {"x", "y", "a", "b", "p", "c", "q", "not"},
       hiding_names},
      {"kelc_a_procedure_that_ended_takes_its_names", ended, {}, {"d", "a", "p", "r", "x", "not"}, ended_names},
      {"kelc_proc_keeps_every_name",
       ended,
       {"--compiler", "kelc-proc"},
       {"x", "a", "b", "p", "d", "r", "not"},
       ended_names},
      {"kelc_proc_a_refused_declaration_is_not_offered",
       refused_in_proc,
       {"--compiler", "kelc-proc"},
       {"x", "a", "b", "p", "not"},
       {"a", "b", "p", "x"}},
      {"kelc_basic_declared_before",
       "const limit = 10;\nvar i, total;\nbegin\n  i := |\nend.\n",
       {},
       {"limit", "i", "total", "not"},
       {"limit", "i", "total"}},
      // A statement begins: names and the statements' keywords, no
      // declaration's.
      {"kelc_a_statement_begins",
       "in/out x;\nvar a;\nbegin\n  |\nend.\n",
       {},
       {"a", "x", "if", "begin", "while"},
       none},
      // Declarations may follow: no name, the keywords that begin them.
      {"kelc_declarations_may_follow",
       "in/out x;\n|\nbegin x := 1 end.\n",
       {},
       {"x", "if", "begin", "while", "proc", "var", "const"},
       none},
      // The name being typed is where the cursor is.
      {"kelc_within_a_name_being_typed", "in/out x;\nvar abc;\nbegin x := ab| end.\n", {}, {"abc", "x", "not"}, none},
      {"kelc_a_refused_declaration_is_offered_once",
       "in/out x;\nvar a, a;\nbegin x := | end.\n",
       {},
       {"a", "x", "not"},
       {"a", "x"}},
      // An empty document is kelc-basic's: a program begins.
      {"kelc_basic_an_empty_document", "|", {}, {"if", "begin", "while", "var", "const"}, none},
      {"kelc_an_empty_document", "|", {"--compiler", "kelc"}, {"in/out"}, none},
      // A parse that ends before the cursor knows nothing of the place:
      // the names the table held there, every keyword of the grammar.
      {"kelc_a_syntax_error_before_the_cursor",
       "in/out x;\nvar a;\nbegin x := ); x := | end.\n",
       {},
       {"a", "x", "if", "then", "else", "begin", "end", "while", "do", "in/out", "or", "and", "not", "proc", "var",
        "const"},
       none},
      {"kelc_basic_a_syntax_error_before_the_cursor",
       "var a;\nbegin a := ); a := | end.\n",
       {},
       {"a", "if", "then", "else", "begin", "end", "while", "do", "or", "and", "not", "var", "const"},
       none},
  };
}

void PrintTo(const completion_case& c, std::ostream* out) { *out << c.name; }

// The messages a server wrote, in order.
std::vector<json> messages(const std::string& out) {
  std::vector<json> all;
  const std::string header = "Content-Length: ";
  for (std::size_t at = out.find(header); at != std::string::npos; at = out.find(header, at)) {
    std::size_t body = out.find("\r\n\r\n", at) + 4;
    std::size_t length = std::stoul(out.substr(at + header.size()));
    all.push_back(json::parse(out.substr(body, length)));
    at = body + length;
  }
  return all;
}

json answer_to(const std::vector<json>& all, int id) {
  for (const json& m : all)
    if (m.contains("id") && m["id"] == id) return m.contains("result") ? m["result"] : m;
  return "no answer";
}

class completion : public testing::TestWithParam<completion_case> {};

TEST_P(completion, offers_what_a_lookup_at_the_cursor_resolves) {
  const completion_case& c = GetParam();
  std::size_t cursor = c.marked.find('|');
  std::string source = std::string(c.marked).erase(cursor, 1);
  json place = position_of(c.marked, "|");
  std::vector<json> in = {
      initialize_request(), open_notification("file:///w/p.kel", source),
      request(2, "textDocument/completion", {{"textDocument", {{"uri", "file:///w/p.kel"}}}, {"position", place}})};
  for (std::size_t i = 0; i < c.declared.size(); ++i) {
    std::string uri = "file:///w/use" + std::to_string(i) + ".kel";
    in.push_back(open_notification(uri, std::string(source).insert(cursor, c.declared[i])));
    in.push_back(request(10 + static_cast<int>(i), "textDocument/hover",
                         {{"textDocument", {{"uri", uri}}}, {"position", place}}));
  }
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  run_result got = run_server(framed_all(in), c.args);
  ASSERT_EQ(got.status, 0);
  std::vector<json> all = messages(got.out);
  json items = answer_to(all, 2);
  ASSERT_TRUE(items.is_array()) << items;

  std::vector<std::string> labels;
  for (std::size_t i = 0; i < items.size(); ++i) {
    labels.push_back(items[i]["label"]);
    if (i > 0) {
      EXPECT_LT(items[i - 1]["sortText"].get<std::string>(), items[i]["sortText"].get<std::string>());
    }
  }
  EXPECT_EQ(labels, c.expected);

  for (std::size_t i = 0; i < c.declared.size(); ++i) {
    SCOPED_TRACE("name written at the cursor: " + c.declared[i]);
    json hover = answer_to(all, 10 + static_cast<int>(i));
    const json* offered = nullptr;
    for (const json& item : items)
      if (item["label"] == c.declared[i]) offered = &item;
    if (offered == nullptr) {  // no declaration: only the entry of the message that it is not declared
      ASSERT_TRUE(hover.is_object()) << hover;
      EXPECT_TRUE(hover["contents"]["value"].get<std::string>().starts_with("```\nnot-declared: ")) << hover;
      continue;
    }
    ASSERT_TRUE(hover.is_object()) << hover;
    std::string shown = hover["contents"]["value"];
    EXPECT_EQ(shown.substr(0, shown.find("`\n")), "`" + (*offered)["detail"].get<std::string>());
  }
}

INSTANTIATE_TEST_SUITE_P(kel_lsp, completion, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<completion_case>& info) { return info.param.name; });

}  // namespace
