// A listener hears what it says it hears: one that hears only the rare
// events is told of no read and no step, yet of every diagnostic, and the
// compile it hears is the same as one heard in full.
#include <gtest/gtest.h>

#include <string>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "driver/compilers.h"

namespace {

class counter : public compile_listener {
 public:
  explicit counter(unsigned heard) : compile_listener(heard) {}
  void read(int, source_range) override { ++reads; }
  void shifted(int, int) override { ++steps; }
  void reduced(int, int, int) override { ++steps; }
  void diagnostic(std::string_view text, const ::diagnostic&) override { diagnostics += text; }
  void finished(int) override { ++finishes; }

  int reads = 0, steps = 0, finishes = 0;
  std::string diagnostics;
};

described_program heard(counter& c, std::string_view source) {
  listen_to_compile(&c);
  described_program d = describe(kelc_compiler, source, diagnostics_kept::all);
  listen_to_compile(nullptr);
  return d;
}

TEST(HeardEvents, AListenerOfTheRareEventsHearsNoReadNorStep) {
  // A use of an undeclared name, then a syntax error.
  const std::string source = "in/out: x;\nvar i;\nbegin\n  i := z + 1;\n  x := i +\nend.\n";
  counter all(hears_everything), rare(hears_rare_events), reads(hears_reads);
  described_program by_all = heard(all, source);
  described_program by_rare = heard(rare, source);
  described_program by_reads = heard(reads, source);

  EXPECT_GT(all.reads, 10);
  EXPECT_GT(all.steps, all.reads);
  EXPECT_EQ(rare.reads, 0);
  EXPECT_EQ(rare.steps, 0);
  EXPECT_EQ(reads.reads, all.reads);
  EXPECT_EQ(reads.steps, 0);
  for (const counter* c : {&all, &rare, &reads}) {
    EXPECT_EQ(c->finishes, 1);
    EXPECT_EQ(c->diagnostics, by_all.diagnostics);
  }
  EXPECT_NE(by_all.diagnostics, "");
  for (const described_program* d : {&by_rare, &by_reads}) {
    EXPECT_EQ(d->status, by_all.status);
    EXPECT_EQ(d->text, by_all.text);
    EXPECT_EQ(d->diagnostics, by_all.diagnostics);
    EXPECT_EQ(d->description.uses.size(), by_all.description.uses.size());
    EXPECT_EQ(d->description.lines.size(), by_all.description.lines.size());
  }
}

}  // namespace
