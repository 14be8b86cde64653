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
