// Lines and columns of byte offsets, in whatever order they are asked for,
// against a count of the line ends before each offset: texts with long
// lines, runs of empty lines (many line starts in one piece of the index),
// no line end at all, and offsets at and past the end of the text.
#include "describe/source_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct place {
  std::uint32_t line, column;
};

place counted(const std::string& text, std::uint64_t offset) {
  place p{1, 1};
  for (std::uint64_t i = 0; i < offset; ++i) {
    if (i < text.size() && text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::vector<std::string> texts() {
  std::string mixed;
  for (int i = 0; i < 40; ++i) mixed += std::string(static_cast<std::size_t>(i * 7 % 90), 'x') + "\n";
  return {"",
          "no line end",
          std::string(100, '\n'),
          "a\n\n\nb" + std::string(200, ' ') + "\nc\n",
          mixed,
          std::string(70, 'x') + "\n" + std::string(65, '\n') + "y"};
}

TEST(SourceLines, EveryOffsetInAnyOrderIsPlacedAsCounted) {
  for (const std::string& text : texts()) {
    source_lines lines(text);
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t at = 0; at <= text.size() + 40; ++at) offsets.push_back(at);
    // Forwards, then backwards and jumping: the index keeps no order.
    std::vector<std::uint64_t> order(offsets.rbegin(), offsets.rend());
    for (std::size_t i = 0; i < offsets.size(); ++i) order.push_back(offsets[(i * 37) % offsets.size()]);
    order.insert(order.end(), offsets.begin(), offsets.end());
    for (std::uint64_t at : order) {
      source_span s = lines.span(at, at);
      place want = counted(text, at);
      ASSERT_EQ(s.line, want.line) << "offset " << at << " of a text of " << text.size();
      ASSERT_EQ(s.column, want.column) << "offset " << at << " of a text of " << text.size();
    }
  }
}

TEST(SourceLines, SpansEndWhereTheirLastByteIsCounted) {
  for (const std::string& text : texts()) {
    source_lines lines(text);
    for (std::uint64_t begin = 0; begin <= text.size(); begin += 3) {
      for (std::uint64_t end = begin; end <= text.size() + 2; end += 5) {
        source_span s = lines.span(begin, end);
        place want = counted(text, end);
        ASSERT_EQ(s.end_line, want.line) << begin << ".." << end;
        ASSERT_EQ(s.end_column, want.column) << begin << ".." << end;
      }
    }
  }
}

}  // namespace
