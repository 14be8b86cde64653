// The map's writer formats numbers and escapes strings itself: each must
// read exactly as the JSON library writes the same value, at every digit
// count and for every byte.
#include "describe/json_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

template <typename Write>
std::string written(Write write) {
  std::string text;
  json_sink sink = [&text](std::string_view piece) {
    text += piece;
    return true;
  };
  json_pieces w(sink);
  write(w);
  EXPECT_TRUE(w.finish());
  return text;
}

std::string library(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Every power of ten and its neighbours, where the digit count changes,
// and the ends of each width.
TEST(JsonPieces, NumbersAsTheLibraryWritesThem) {
  std::vector<std::uint64_t> unsigned_cases = {0, std::numeric_limits<std::uint32_t>::max(),
                                               std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1,
                                               std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t p = 1; p <= std::numeric_limits<std::uint64_t>::max() / 10; p *= 10)
    for (std::uint64_t n : {p - 1, p, p + 1, p * 10 - 1}) unsigned_cases.push_back(n);
  for (std::uint64_t n : unsigned_cases) {
    EXPECT_EQ(written([n](json_pieces& w) { w.number(n); }), library(n));
    EXPECT_EQ(written([n](json_pieces& w) { w.span(n, 1, n, 2, n, n + 1); }), library({n, 1, n, 2, n, n + 1}));
  }
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-10}, std::int64_t{-99999},
                         std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()})
    EXPECT_EQ(written([n](json_pieces& w) { w.number(n); }), library(n));
  EXPECT_EQ(written([](json_pieces& w) { w.span(7, 3, 12, 1, 100, 2000); }), "[7,3,12,1,100,2000]");
}

// A span's ends are written as their beginnings' digits plus the
// difference: each carry (into a digit, through nines, out of the first
// digit), each difference around the small ones, and ends before their
// beginnings, beside many spans in a row across the buffer's passing on.
TEST(JsonPieces, SpansEndsAsTheLibraryWritesThem) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> starts = {0,       1,       5,   9,    10,    19,       95,          99,
                                       100,     991,     999, 9999, 12345, 99999999, 4294967295u, 9999999999999999999u,
                                       max - 9, max - 1, max};
  struct six {
    std::uint64_t line, column, end_line, end_column, begin, end;
  };
  std::vector<six> spans;
  for (std::uint64_t a : starts)
    for (std::uint64_t delta : {0, 1, 2, 9, 10, 11, 100}) {
      std::uint64_t b = a + delta;  // wraps past the largest: an end before its beginning
      std::uint64_t before = a >= delta ? a - delta : 0;
      for (auto [line, end_line] : {std::pair{a, b}, {a, before}, {7, 7}})
        for (auto [column, end_column] : {std::pair{a, b}, {b, a}, {3, 4}})
          for (auto [begin, end] : {std::pair{a, b}, {a, before}})
            spans.push_back({line, column, end_line, end_column, begin, end});
    }
  std::string expected;
  for (const six& s : spans) {
    std::string one = library({s.line, s.column, s.end_line, s.end_column, s.begin, s.end});
    ASSERT_EQ(written([&](json_pieces& w) { w.span(s.line, s.column, s.end_line, s.end_column, s.begin, s.end); }),
              one);
    expected += one;
  }
  std::string rounds;
  for (int round = 0; round < 2; ++round) rounds += expected;
  EXPECT_EQ(written([&](json_pieces& w) {
              for (int round = 0; round < 2; ++round)
                for (const six& s : spans) w.span(s.line, s.column, s.end_line, s.end_column, s.begin, s.end);
            }),
            rounds);
}

// Each byte alone and among others, and random mixtures of plain runs,
// escapes and broken characters, of several times the writer's buffer.
TEST(JsonPieces, StringsAsTheLibraryEscapesThem) {
  std::vector<std::string> cases;
  for (int c = 0; c < 256; ++c) {
    cases.push_back(std::string(1, static_cast<char>(c)));
    cases.push_back("a" + std::string(1, static_cast<char>(c)) + "\t\xe2\x82\xac");
  }
  std::mt19937 random(7);
  for (int i = 0; i < 4; ++i) {
    std::string s;
    while (s.size() < 200000) {
      if (random() % 4 == 0) {
        s += static_cast<char>(random() % 256);
      } else {
        s += std::string(random() % 40, static_cast<char>('a' + random() % 26));
      }
    }
    cases.push_back(s);
  }
  cases.push_back(std::string(300000, '\n'));  // every byte escaped: more than one buffer of escapes
  for (const std::string& s : cases)
    EXPECT_EQ(written([&s](json_pieces& w) { w.string(s); }), library(s)) << "a string of " << s.size() << " bytes";
}

// A refused piece stops the writing: nothing more is offered, and finish
// says so.
TEST(JsonPieces, ARefusedPieceStopsTheWriting) {
  int offered = 0;
  json_sink sink = [&offered](std::string_view) {
    ++offered;
    return false;
  };
  json_pieces w(sink);
  w.string(std::string(1 << 20, 'x'));
  w.number(std::uint64_t{5});
  EXPECT_FALSE(w.finish());
  EXPECT_EQ(offered, 1);
}

}  // namespace
