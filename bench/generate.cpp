// kelc-generate: writes a large valid program to standard output, for the
// benchmark in bench/run.sh.
//
//   kelc-generate full|basic CASE SIZE
//
// full is the language of kelc and kelc-proc, basic that of kelc-basic.
// CASE and SIZE are tree DEPTH, wide DEPTH, nest DEPTH, comments MB, block-comment MB
// comment-flat MB, comment-dense MB, blank MB, blank-lines MB or identifier MB
// (MB = 2^20 bytes).

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/cases.h"

namespace {

struct Case {
  std::string_view name;
  void (*write)(Sink&, Level, int);
  int min_size;
  int max_size;
};

constexpr Case cases[] = {
    {"tree", write_tree, 0, 26},
    {"wide", write_wide, 1, 26},
    {"nest", write_nest, 1, 140},
    {"comments", write_comments, 1, 4096},
    {"block-comment", write_block_comment, 1, 4096},
    {"comment-flat", write_comment_flat, 1, 4096},
    {"comment-dense", write_comment_dense, 1, 4096},
    {"blank", write_blank, 1, 4096},
    {"blank-lines", write_blank_lines, 1, 4096},
    {"identifier", write_identifier, 1, 1024},
};

int usage() {
  std::fputs(
      "usage: kelc-generate full|basic CASE SIZE\n"
      "  tree DEPTH | wide DEPTH | nest DEPTH | comments MB | block-comment MB | comment-flat MB\n"
      "  | comment-dense MB | blank MB | blank-lines MB | identifier MB\n",
      stderr);
  return 1;
}

const Case* find_case(std::string_view name) {
  for (const Case& c : cases) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  const std::string_view level_name = argv[1];
  if (level_name != "full" && level_name != "basic") return usage();
  const Case* chosen = find_case(argv[2]);
  char* end = nullptr;
  const long size = std::strtol(argv[3], &end, 10);
  if (chosen == nullptr || *end != '\0' || size < chosen->min_size || size > chosen->max_size) {
    return usage();
  }
  Sink out;
  chosen->write(out, level_name == "full" ? Level::full : Level::basic, static_cast<int>(size));
  out.flush();
  return 0;
}
