#include "bench/snippets.h"

#include <array>

namespace {

// Only names declared by write_head appear, so every program is free of
// semantic errors in all three compilers.
constexpr std::array<std::string_view, 5> full_leaves{"x := y + 1", "y := x * 2", "i := i - five", "j := (x + y) / 2",
                                                      "step()"};
constexpr std::array<std::string_view, 5> basic_leaves{"x := y + 1", "y := x * 2", "i := i - five", "j := (x + y) / 2",
                                                       "x := not j"};
// The longest chain here costs a handful of parse stack entries; the shapes
// leave room for it at their deepest point.
constexpr std::array<std::string_view, 5> conditions{"x < 5", "y >= i", "not j = 0", "i <> five", "x > y and j < 9"};

}  // namespace

void write_head(Sink& out, Level level) {
  if (level == Level::full) {
    out.put("in/out x, y;\nconst five = 5;\nvar i, j;\nproc step;\n  i := i + 1;\n");
  } else {
    out.put("const five = 5;\nvar x, y, i, j;\n");
  }
}

void write_tail(Sink& out) { out.put(".\n"); }

std::string_view Snippets::leaf() {
  const auto& pool = level_ == Level::full ? full_leaves : basic_leaves;
  return pool[leaves_++ % pool.size()];
}

std::string_view Snippets::condition() { return conditions[conditions_++ % conditions.size()]; }
