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

namespace {

// Every place of `text` counted byte by byte, as the protocol counts.
std::vector<text_position> counted(const std::string& text, position_encoding encoding) {
  std::vector<text_position> places;
  text_position at;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = utf8_sequence_length(text, i);
    for (std::size_t k = 0; k < length; ++k) places.push_back(at);  // inside a sequence: its start
    bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if ((text[i] == '\n' || text[i] == '\r') && !crlf) {
      at = {at.line + 1, 0};
    } else {
      at.character += encoding == position_encoding::utf8 ? static_cast<std::uint32_t>(length) : utf16_units(length);
    }
    i += length;
  }
  places.push_back(at);
  return places;
}

// The index steps over eight plain bytes at once: line ends and wide
// characters at every place in a word and across two words are found.
TEST(positions, every_line_end_and_wide_character_at_every_place_in_a_word) {
  const std::vector<std::string> marks{"\n",   "\r\n", "\r", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                       "\xFF", "\t"};
  for (position_encoding encoding : {position_encoding::utf16, position_encoding::utf8})
    for (const std::string& mark : marks)
      for (std::size_t before = 0; before < 18; ++before) {
        std::string text = std::string(before, 'a') + mark + std::string(9, 'b') + mark + "cc";
        line_index lines(text, encoding);
        std::vector<text_position> expected = counted(text, encoding);
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
          if (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80 &&
              utf8_sequence_length(text, offset) == 1 && offset > 0 &&
              static_cast<unsigned char>(text[offset - 1]) >= 0x80 && mark != "\xFF")
            continue;  // inside a sequence
          if (offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n')
            continue;  // inside a line end
          text_position found = lines.position_of(offset);
          ASSERT_EQ(found.line, expected[offset].line) << before << " " << offset;
          ASSERT_EQ(found.character, expected[offset].character) << before << " " << offset;
        }
      }
}

}  // namespace
