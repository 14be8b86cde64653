// Each entry of the index of messages that names a load error draws that
// kind from the loader: its example, loaded, fails with the entry's kind
// and with the message the entry shows after "kelvm: FILE:LINE: ", so an
// entry found by a load error's kind is the one about it.
#include <gtest/gtest.h>

#include <string>

#include "kelvm/program.h"
#include "messages/message_index.h"

namespace {

// The message an example shows, without "kelvm: FILE[:LINE]: " and its
// line feed.
std::string loader_words(const std::string& shown) {
  std::size_t file = shown.find("FILE");
  std::size_t colon = shown.find(": ", file);
  return shown.substr(colon + 2, shown.size() - colon - 3);
}

TEST(LoadErrorKind, EachEntrysExampleFailsWithItsKind) {
  int checked = 0;
  for (const message_entry& e : message_entries()) {
    if (!e.load || !e.example || e.example->wrong.args != std::vector<std::string>{"FILE"}) continue;
    SCOPED_TRACE(e.id);
    load_result loaded = load_program(e.example->wrong.text);
    ASSERT_FALSE(loaded.loaded);
    EXPECT_EQ(loaded.error.kind, *e.load);
    EXPECT_EQ(loaded.error.message, loader_words(e.example->message));
    EXPECT_TRUE(load_program(e.example->right.text).loaded) << "corrected";
    ++checked;
  }
  // Every kind but a file that cannot be read and a program too long to
  // write out.
  EXPECT_EQ(checked, static_cast<int>(load_error_kind::unreadable) - 2);
}

}  // namespace
