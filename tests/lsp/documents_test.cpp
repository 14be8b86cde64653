// A document is only checked at a change: the whole description waits for
// the first request that needs it, and once made serves the diagnostics
// too, with the same messages, in place of the check.
#include "lsp/documents.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/features.h"

namespace {

TEST(Documents, TheWholeDescriptionWaitsForTheFirstRequestThatNeedsIt) {
  const std::string source = "in/out x;\nvar a;\nbegin\n  a := y + 1;\n  x := a * a + 1 < 2\nend.\n";
  document d("file:///a.kel", source, 1, kelc_compiler, position_encoding::utf16);
  EXPECT_TRUE(d.diagnosed().description.uses.empty());  // the check keeps no use
  json checked = diagnostics_of(d);
  ASSERT_GE(checked.size(), 2u);  // the undeclared y and a grouping warning

  const described_program& whole = d.described();
  EXPECT_EQ(whole.description.uses.size(), 5u);
  EXPECT_EQ(&d.diagnosed(), &whole);
  EXPECT_EQ(&d.described(), &whole);  // made once
  EXPECT_EQ(diagnostics_of(d), checked);
}

}  // namespace
