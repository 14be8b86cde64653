// kelc-floor: the least work a compiler run could do, as a yardstick.
//
//   kelc-floor --records OUTPUT > RECORDS   prepare (not timed)
//   kelc-floor SOURCE RECORDS > text        the floor
//   kelc-floor --copy SOURCE OUTPUT > text  the floor without rendering
//
// A compiler reads its source, passes over its tokens, keeps its code as
// compact records and renders them to text at the end. The floor does each
// step in the plainest way: it reads SOURCE whole, splits it into tokens
// with a minimal hand-written tokenizer (names, numbers, comments, white
// space and single characters, newlines counted; no table, no keywords, no
// values), maps RECORDS (made beforehand from the compiler's OUTPUT for
// SOURCE; bench/floor_records.h) and renders them to standard output, the
// same bytes as OUTPUT. --copy copies OUTPUT in place of rendering, for
// reference. bench/table.sh sets the compilers against both.
//
// --records checks that its records render back to OUTPUT byte for byte
// before it writes them.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/floor_files.h"
#include "bench/floor_records.h"
#include "bench/floor_render.h"

namespace {

bool is_alnum(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

struct tally {
  std::size_t tokens = 0;
  std::size_t lines = 1;
};

// One pass: every byte is looked at once.
tally tokenize(const unsigned char* p, const unsigned char* end) {
  tally t;
  while (p < end) {
    unsigned char c = *p;
    if (c == ' ' || c == '\t' || c == '\n' || c == '"') {
      t.lines += c == '\n';
      ++p;
    } else if (is_alnum(c)) {
      while (++p < end && is_alnum(*p)) {
      }
      ++t.tokens;
    } else if (c == '/' && p + 1 < end && p[1] == '/') {
      while (p < end && *p != '\n') ++p;
    } else if (c == '/' && p + 1 < end && p[1] == '*') {
      for (p += 2; p + 1 < end && !(p[0] == '*' && p[1] == '/'); ++p) t.lines += *p == '\n';
      p += 2;
    } else {
      p += (c == ':' || c == '<' || c == '>') && p + 1 < end && p[1] == '=' ? 2 : 1;
      ++t.tokens;
    }
  }
  return t;
}

// The source read and passed over; the tally decides the exit status, so
// the pass cannot be left out.
int pass_over(const char* path) {
  std::vector<unsigned char> source = read_whole(path);
  tally t = tokenize(source.data(), source.data() + source.size());
  return t.tokens + t.lines == 0 ? 1 : 0;
}

void write_out(const char* bytes, std::size_t size, void*) { write_all(STDOUT_FILENO, bytes, size); }

int render_floor(const char* source, const char* records_path) {
  int status = pass_over(source);
  floor_records records = read_records(map_whole(records_path), records_path);
  render(records, {write_out, nullptr}, records_path);
  return status;
}

// OUTPUT copied through the same size of buffer as rendering uses.
int copy_floor(const char* source, const char* output) {
  int status = pass_over(source);
  int fd = open(output, O_RDONLY);
  if (fd < 0) fail_errno(output);
  static char buffer[1 << 16];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) fail_errno(output);
    write_all(STDOUT_FILENO, buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return status;
}

// The text rendered so far, checked against the text the records were made of.
struct rendered_check {
  std::span<const unsigned char> expected;
  std::size_t matched = 0;
  bool same = true;
};

void compare(const char* bytes, std::size_t size, void* context) {
  auto& check = *static_cast<rendered_check*>(context);
  if (size == 0) return;  // the text may be empty, and memcmp wants pointers
  check.same = check.same && size <= check.expected.size() - check.matched &&
               std::memcmp(bytes, check.expected.data() + check.matched, size) == 0;
  if (check.same) check.matched += size;
}

int make_records_file(const char* output) {
  std::vector<unsigned char> text = read_whole(output);
  std::vector<unsigned char> file = make_records(text, output);
  rendered_check check{text};
  render(read_records(file, "records"), {compare, &check}, "records");
  if (!check.same || check.matched != text.size()) fail(output, "the records do not render back to the same text");
  write_all(STDOUT_FILENO, file.data(), file.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--records") == 0) return make_records_file(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--copy") == 0) return copy_floor(argv[2], argv[3]);
  if (argc == 3 && argv[1][0] != '-') return render_floor(argv[1], argv[2]);
  std::fputs(
      "usage: kelc-floor SOURCE RECORDS\n"
      "       kelc-floor --copy SOURCE OUTPUT\n"
      "       kelc-floor --records OUTPUT > RECORDS\n",
      stderr);
  return 2;
}
