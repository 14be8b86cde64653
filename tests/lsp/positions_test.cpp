// Positions found from the line of the place before give what a search
// from nothing gives, at every place of texts with every kind of line end
// and character, in order, backwards and in jumps.
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void expect_same(const line_index& lines, const std::vector<std::uint64_t>& offsets) {
  std::uint32_t near = 0;
  for (std::uint64_t offset : offsets) {
    text_position searched = lines.position_of(offset);
    text_position walked = lines.position_of(offset, near);
    ASSERT_EQ(walked.line, searched.line) << "offset " << offset;
    ASSERT_EQ(walked.character, searched.character) << "offset " << offset;
    ASSERT_EQ(near, searched.line) << "offset " << offset;
  }
}

TEST(positions, from_the_place_before_as_from_nothing) {
  std::string many_lines;
  for (int i = 0; i < 40; ++i) many_lines += i % 3 ? "a\n" : "\n";
  const std::vector<std::string> texts{"",
                                       "x",
                                       "a\nb\r\nc\rd\n\ne",
                                       "\r\r\n\n\r",
                                       "\xc3\xa9t\xc3\xa9\n\xe2\x82\xac\xf0\x9f\x98\x80z\n\xff\xc3(",
                                       many_lines + "end"};
  for (const std::string& text : texts)
    for (position_encoding encoding : {position_encoding::utf16, position_encoding::utf8}) {
      SCOPED_TRACE(text);
      line_index lines(text, encoding);
      std::vector<std::uint64_t> forward, backward, jumps;
      for (std::uint64_t at = 0; at <= text.size() + 2; ++at) forward.push_back(at);
      backward.assign(forward.rbegin(), forward.rend());
      for (std::uint64_t at = 0; at <= text.size(); at += 7) jumps.insert(jumps.end(), {at, at / 2, text.size() - at});
      expect_same(lines, forward);
      expect_same(lines, backward);
      expect_same(lines, jumps);
    }
}

}  // namespace
