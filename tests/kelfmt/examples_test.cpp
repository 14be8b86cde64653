// Every example keeps its meaning through kelfmt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/kelfmt/contract.h"

// Feeds each .kel file of the examples folder, read as raw bytes, to the contract check, and wants
// at least ten so that a nearly empty folder fails too.
TEST(KelfmtExamples, EveryExampleKeepsTheContract) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KELC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".kel") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(entry.path().string());
    expect_contract_holds(text.str());
    ++seen;
  }
  EXPECT_GE(seen, 10);
}
