// A message whose long strings the server reads itself must be taken or
// refused exactly as the JSON library takes or refuses it, with the same
// values: each case here is compared with the library's own parse.
#include "lsp/message_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Long enough to be read apart from the library.
std::string long_text(const std::string& piece) {
  std::string text;
  while (text.size() < 3000) text += piece;
  return text;
}

std::string as_message(const std::string& content) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///a.kel","version":2},"contentChanges":[{"text":")" +
         content + R"("}]}})";
}

void expect_as_the_library(const std::string& body) {
  json library = json::parse(body, nullptr, false);
  json ours = parse_message(body);
  ASSERT_EQ(ours.is_discarded(), library.is_discarded()) << body.substr(0, 200);
  if (!library.is_discarded()) {
    EXPECT_EQ(ours, library) << body.substr(0, 200);
  }
}

TEST(MessageParse, LongStringsAreTakenAndRefusedAsTheLibraryDoes) {
  const std::vector<std::string> contents = {
      long_text("a := a + 1;\\n"),
      long_text("x\\\"y\\\\z\\/\\b\\f\\r\\t"),
      long_text("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 "),
      long_text("\\u00e9\\u20AC\\ud83d\\ude00 "),
      long_text("a") + "\\\\",              // ends in an escaped backslash
      long_text("a") + "\\ud83d",           // a lone high surrogate at the end
      long_text("a") + "\\ud83dx",          // a high surrogate without its low one
      long_text("a") + "\\ude00",           // a lone low surrogate
      long_text("a") + "\\ud83d\\u0041",    // a high surrogate before a unit that is no low one
      long_text("a") + "\\u12",             // a short \u escape
      long_text("a") + "\\u12G4",           // a \u escape that is not hex
      long_text("a") + "\\x",               // an unknown escape
      long_text("a") + "\\u0000",           // U+0000, the stand-ins' own mark
      long_text("a") + "\t",                // a raw control byte
      long_text("a") + "\x7F",              // DEL is taken
      long_text("a") + "\xC0\xAF",          // an overlong form
      long_text("a") + "\xED\xA0\x80",      // a surrogate in UTF-8
      long_text("a") + "\xF4\x90\x80\x80",  // past U+10FFFF
      long_text("a") + "\xE2\x82",          // cut short
      long_text("a") + "\x80",              // a stray continuation byte
  };
  for (const std::string& content : contents) expect_as_the_library(as_message(content));
}

// Plain bytes are passed over eight at a time: an escape, a multibyte
// character or a refused byte is found wherever it lies in a word.
TEST(MessageParse, EscapesAndBytesAreFoundAtEveryPlaceInAWord) {
  for (std::size_t plain = 0; plain < 10; ++plain) {
    std::string run(plain, 'a');
    expect_as_the_library(as_message(long_text(run + "\\n" + run + "\xC3\xA9" + run + "\\\\")));
    expect_as_the_library(as_message(long_text(run + "\\n") + run + "\x01"));
    expect_as_the_library(as_message(long_text(run + "\\t") + run + "\xFF"));
  }
}

TEST(MessageParse, TheMessageAroundTheStringsDecidesAsWithTheLibrary) {
  std::string text = long_text("begin end;\\n");
  const std::vector<std::string> bodies = {
      "[\"" + text + "\",\"" + text + "x\",{\"k\":\"" + text + "\"}]",  // several, at any depth
      "\"" + text + "\"",                                               // the message is the string
      "{\"" + text + "\":1}",                                           // a long key
      "{\"" + text + "\" : 1}",
      "{\"a\":\"" + text + "\"",                           // unclosed object
      "{\"a\":\"" + text,                                  // unclosed string
      "{\"a\":\"" + text + "\"} x",                        // something after the message
      "{\"a\":\"" + text + "\",}",                         // a trailing comma
      "{\"a\" \"" + text + "\"}",                          // no colon
      "{\"a\":\"short \\u0000\",\"b\":\"" + text + "\"}",  // U+0000 elsewhere
      "{\"a\":\"" + text + "\",\"a\":\"" + text + "y\"}",  // a member twice
      "{\"a\":[1,2.5,-3e2,true,null],\"b\":\"" + text + "\"}",
  };
  for (const std::string& body : bodies) expect_as_the_library(body);
}

}  // namespace
