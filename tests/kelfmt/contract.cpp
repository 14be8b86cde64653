/*
 * Checks that formatting changes a program's layout and nothing else. The source is formatted
 * first, then read_back reduces both texts to tokens and placed comments for comparison.
 * Formatting the output again must change nothing, and three compilers must describe both texts
 * alike, apart from line numbers in the diagnostics.
 */
#include "tests/kelfmt/contract.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "kelfmt/format.h"
#include "kelfmt/gaps.h"
#include "kelfmt/syntax_tree.h"

namespace {

struct comment_place {
  std::string text;
  std::size_t before_token;  // the token it precedes (tokens.size(): after the last)
  bool operator==(const comment_place&) const = default;
};

struct reading {
  std::vector<std::string> tokens;
  std::vector<comment_place> comments;
};

reading read_back(const std::string& source) {
  syntax_tree tree = parse_source(compiler_for(source), source);
  reading r;
  std::uint64_t last = 0;
  auto note_gap = [&](std::uint64_t end) {
    for (const gap_comment& c : gap_between(source, last, end).comments)
      r.comments.push_back({source.substr(c.begin, c.end - c.begin), r.tokens.size()});
  };
  for (const syntax_token& t : tree.tokens) {
    // The gap is read before the token is added, so r.tokens.size() is the index of the token that
    // follows: a comment between the first two tokens gets 1.
    note_gap(t.begin);
    r.tokens.push_back(source.substr(t.begin, t.end - t.begin));
    last = t.end;
  }
  note_gap(source.size());
  return r;
}

// The messages with the lines they name left out.
std::string without_lines(const std::string& messages) {
  static const std::regex line_number("([Ll]ine) [0-9]+\\)");
  return std::regex_replace(messages, line_number, "$1 N)");
}

}  // namespace

void expect_contract_holds(const std::string& source) {
  format_outcome first = format_source(source);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(first.formatted) << source << first.messages;
  const std::string& out = first.text;

  reading before = read_back(source), after = read_back(out);
  EXPECT_EQ(before.tokens, after.tokens) << "source:\n" << source << "\nformatted:\n" << out;
  EXPECT_EQ(before.comments, after.comments) << "source:\n" << source << "\nformatted:\n" << out;

  format_outcome again = format_source(out);
  ASSERT_TRUE(again.formatted) << out;
  EXPECT_EQ(again.text, out) << "not idempotent; source:\n" << source;

  // The statuses need only agree, so a source that one of these compilers rejects can still pass.
  for (const char* name : {"kelc", "kelc-proc", "kelc-basic"}) {
    const compiler& chosen = *compiler_named(name);
    described_program was = describe(chosen, source), is = describe(chosen, out);
    EXPECT_EQ(was.status, is.status) << name << "\n" << source;
    EXPECT_EQ(was.text, is.text) << name << "\n" << source << "\nformatted:\n" << out;
    EXPECT_EQ(without_lines(was.diagnostics), without_lines(is.diagnostics)) << name << "\n" << source;
  }
}
