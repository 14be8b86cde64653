// The ranges references and rename write as text are the JSON library's
// text of the same ranges, for every name of sources whose lines end in
// every way and hold characters of every width, in both encodings, with
// the text around each range written in the same copy; and none is longer
// than the most an answer is made to size for. Numbers of every count
// of digits are among them.
#include "lsp/json_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lsp/params.h"

namespace {

// Lines and characters across each count of digits (9 and 10, 99 and
// 100, ...), a name at every line.
std::string many_lines() {
  std::string text = "in/out x;\nvar a;\nbegin\n";
  const std::size_t indents[] = {0, 7, 8, 9, 10, 97, 98, 99, 100, 997, 998, 999, 1000};
  for (std::size_t i = 0; i < 120; ++i) text += std::string(indents[i % 13], ' ') + "a := a + 1;\n";
  return text + "x := a\nend.\n";
}

TEST(JsonText, RangesAsTheLibraryWritesThem) {
  const std::vector<std::string> sources = {
      many_lines(),
      "in/out x;\nvar a, bb;\nbegin\n  a := x + 1;\n  bb := a * a;\n  x := bb\nend.\n",
      "in/out x;\r\nvar a;\r\nbegin\r\n  a := x;\r\n  x := a\r\nend.\r\n",
      "in/out x;\nvar a; /* \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 */\nbegin a := x; /* \xE2\x82\xAC */ x := a + a end.\n",
      "in/out x;\nvar a;\nbegin\n  a := 1234567890;\n" + std::string(1200, ' ') + "x := a\nend.\n",
  };
  std::string long_text(300, 'x');  // too long to go in the range's copy
  for (position_encoding encoding : {position_encoding::utf16, position_encoding::utf8})
    for (const std::string& source : sources) {
      document d("file:///a.kel", source, 1, kelc_compiler, encoding);
      std::vector<source_span> spans;
      for (const declaration& declared : d.described().description.declarations) spans.push_back(declared.name);
      for (const name_use& use : d.described().description.uses)
        spans.push_back(d.described().description.place(use.name));
      ASSERT_GT(spans.size(), 4u);
      std::sort(spans.begin(), spans.end(),
                [](const source_span& a, const source_span& b) { return a.begin < b.begin; });
      std::string written, expected;
      std::uint32_t near = 0;
      for (std::size_t i = 0; i < spans.size(); ++i) {
        std::string before = i % 2 ? "," : long_text, after = i % 3 ? "}" : long_text;
        std::size_t was = written.size();
        put_range(written, d, spans[i], near, before, after);
        EXPECT_LE(written.size() - was, before.size() + most_range_bytes(d) + after.size());
        expected += before + range_json(d, spans[i]).dump() + after;
      }
      EXPECT_EQ(written, expected);
    }
}

}  // namespace
