/*
 * Writes programs whose bulk is comments, white space or one long name around a few short
 * statements. Apart from the identifier case, size is steered by comparing out.written() with a
 * byte target before each piece, so a run overshoots by less than one piece and the program text
 * after it comes on top. The level chooses the spelling of the declaration.
 */
#include <array>
#include <string>
#include <string_view>

#include "bench/cases.h"

namespace {

constexpr std::size_t megabyte = std::size_t{1} << 20;

// Comment text that looks like prose with some code in it: stars and
// slashes that must not end the comment, tabs, quotes and digits.
constexpr std::array<std::string_view, 4> prose{"the quick brown fox jumps over the lazy dog; x := y * 2 / 3 (not yet)",
                                                "\"quoted\" words, a / b and c * d, 0123456789, begin end if then else",
                                                "\ta tab-indented remark about while loops and proc calls: step() * 7",
                                                "UPPER case KEYWORDS like BEGIN and END are only text in here, too"};

// One paragraph of mixed comments and white space, about a kilobyte.
void write_paragraph(Sink& out, unsigned n) {
  for (int i = 0; i < 6; ++i) {
    out.put("  // ");
    out.put(prose[(n + i) % prose.size()]);
    out.put('\n');
  }
  out.put("\n    \t\n  /* ");
  for (int i = 0; i < 5; ++i) {
    out.put(prose[(n + i) % prose.size()]);
    out.put("\n   * ");
  }
  // The last loop turn has left " * " behind, so this closes the comment on a line of its own.
  out.put("*/\n\n");
}

// Statements between the comment runs, few enough for one block.
constexpr int comment_statements = 32;

std::string huge_name(int megabytes) {
  // 62 characters, appended whole until the last round, where substr() cuts the copy to what is
  // left. For one megabyte, 1048575 characters follow the "v": 16912 full copies and 31 more.
  constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = "v";
  name.reserve(static_cast<std::size_t>(megabytes) * megabyte);
  while (name.size() < static_cast<std::size_t>(megabytes) * megabyte) {
    name.append(alphabet.substr(0, static_cast<std::size_t>(megabytes) * megabyte - name.size()));
  }
  return name;
}

}  // namespace

void write_comments(Sink& out, Level level, int megabytes) {
  Snippets pieces(level);
  write_head(out, level);
  out.put("begin\n");
  const std::size_t total = static_cast<std::size_t>(megabytes) * megabyte;
  const std::size_t per_run = total / comment_statements;
  unsigned paragraphs = 0;
  for (int i = 0; i < comment_statements; ++i) {
    // Each run gets its full share from wherever the last one ended: 32768 bytes per run for one
    // megabyte.
    const std::size_t stop = out.written() + per_run;
    while (out.written() < stop) write_paragraph(out, paragraphs++);
    out.put("  ");
    out.put(pieces.leaf());
    // Semicolons separate statements, so the last one before "end" gets none.
    out.put(i + 1 < comment_statements ? ";\n" : "\n");
  }
  out.put("end");
  write_tail(out);
}

void write_block_comment(Sink& out, Level level, int megabytes) {
  const std::size_t stop = static_cast<std::size_t>(megabytes) * megabyte;
  out.put("/*\n");
  for (unsigned n = 0; out.written() < stop; ++n) {
    out.put(" * ");
    out.put(prose[n % prose.size()]);
    out.put('\n');
  }
  out.put(" */\n");
  out.put(level == Level::full ? "in/out x;\n" : "var x;\n");
  out.put("x := 1");
  write_tail(out);
}

namespace {

// `line` repeated to `megabytes` between `open` and `close`, then a
// one-statement program.
void write_filler(Sink& out, Level level, int megabytes, std::string_view open, std::string_view line,
                  std::string_view close) {
  // The target is a position in the whole output, so `open` counts towards it. `line` must not be
  // empty, or the loop would never reach it.
  const std::size_t stop = static_cast<std::size_t>(megabytes) * megabyte;
  out.put(open);
  while (out.written() < stop) out.put(line);
  out.put(close);
  out.put(level == Level::full ? "in/out x;\n" : "var x;\n");
  out.put("x := 1");
  write_tail(out);
}

}  // namespace

void write_comment_flat(Sink& out, Level level, int megabytes) {
  // The star and the slash stay apart even where one copy meets the next, so only `close` ends the
  // comment.
  write_filler(out, level, megabytes, "/*", "no newline in this comment, only text * and / ", "*/\n");
}

void write_comment_dense(Sink& out, Level level, int megabytes) {
  write_filler(out, level, megabytes, "/*", "x\n", "*/\n");
}

void write_blank(Sink& out, Level level, int megabytes) {
  write_filler(out, level, megabytes, "", "    \t  \"  \n", "");
}

void write_blank_lines(Sink& out, Level level, int megabytes) { write_filler(out, level, megabytes, "", "\n", ""); }

// The name is built whole in memory and written twice, so the program comes to about twice
// `megabytes`.
void write_identifier(Sink& out, Level level, int megabytes) {
  const std::string name = huge_name(megabytes);
  out.put(level == Level::full ? "in/out " : "var ");
  out.put(name);
  out.put(";\n");
  out.put(name);
  out.put(" := 1");
  write_tail(out);
}
