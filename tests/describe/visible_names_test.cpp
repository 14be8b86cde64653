// What a compiler's name table lists as visible is what its lookups find:
// at every step of a compile, each name it lists that is not hidden is the
// entry a lookup of the name returns there, and each hidden one is not;
// every declaration the table took and a lookup still finds is listed; a
// window over a long list gives its first and last names of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "driver/compilers.h"

namespace {

class checker : public compile_listener {
 public:
  void shifted(int, int) override { check(); }
  void reduced(int, int, int) override { check(); }
  void finished(int) override { check(); }

  int steps = 0;
  std::size_t most = 0;  // names listed at one step, at most
  std::vector<std::string> hidden_seen;

 private:
  void check() {
    ++steps;
    std::vector<visible_name> all;
    std::size_t total = names_visible_now({}, all);
    ASSERT_EQ(total, all.size());
    most = std::max(most, total);
    for (const visible_name& v : all) {
      const name_entry* found = lookup(v.name);
      if (v.hidden) {
        EXPECT_NE(found, v.entry) << symbol_text(v.name);
        hidden_seen.emplace_back(symbol_text(v.name));
      } else {
        EXPECT_EQ(found, v.entry) << symbol_text(v.name);
      }
    }
    // The window: the first 2 and the last 3 of the whole, in order.
    std::vector<visible_name> some;
    EXPECT_EQ(names_visible_now({4, 2, 3}, some), total);
    if (total <= 4) {
      EXPECT_EQ(some.size(), total);
      return;
    }
    ASSERT_EQ(some.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(some[i].entry, all[i < 2 ? i : total - 5 + i].entry);
  }
};

struct visible_case {
  const char* name;
  const compiler* chosen;
  std::string source;
  std::size_t most;  // the most names visible at one step
  bool hides;        // some name is listed as hidden at some step
};

const std::string nested =
    "in/out x, y;\n"
    "var a, b, c;\n"
    "proc p;\n"
    "  var a, d;\n"
    "  proc q;\n"
    "    var a, e;\n"
    "    begin a := x; e := d end;\n"
    "  begin a := 2; q() end;\n"
    "proc r;\n"
    "  var f, g;\n"
    "  begin f := a end;\n"
    "begin\n"
    "  a := 1;\n"
    "  p(); r()\n"
    "end.\n";

class visible : public testing::TestWithParam<visible_case> {};

TEST_P(visible, is_what_a_lookup_finds) {
  const visible_case& c = GetParam();
  checker listening;
  listen_to_compile(&listening);
  described_program compiled = describe(*c.chosen, c.source);
  listen_to_compile(nullptr);
  EXPECT_GT(listening.steps, 0);
  EXPECT_EQ(listening.most, c.most);
  EXPECT_EQ(!listening.hidden_seen.empty(), c.hides);
}

// kelc at q's statements: x y; a b c p; p's a, d, q; q's a, e: 11, the
// main block's a and p's hidden. kelc-proc: one table of every name
// declared so far, the inner two a refused: 12 at the end, none hidden.
INSTANTIATE_TEST_SUITE_P(tables, visible,
                         testing::Values(visible_case{"kelc", &kelc_compiler, nested, 11, true},
                                         visible_case{"kelc_proc", &kelc_proc_compiler, nested, 12, false},
                                         visible_case{"kelc_basic", &kelc_basic_compiler,
                                                      "const k = 1;\nvar i, j;\nbegin i := k; j := i end.\n", 3,
                                                      false}),
                         [](const testing::TestParamInfo<visible_case>& info) { return info.param.name; });

}  // namespace
