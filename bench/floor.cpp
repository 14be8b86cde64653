// kelc-floor: the least work a compiler run could do, as a yardstick.
//
//   kelc-floor SOURCE OUTPUT > copy
//
// Reads SOURCE whole, splits it into tokens with a minimal hand-written
// tokenizer (names, numbers, comments, white space and single characters,
// newlines counted; no table, no keywords, no values), then copies the file
// OUTPUT (a compiler's output for SOURCE) to standard output. Its time and
// instruction count are what reading, one pass over the source and writing
// the same bytes cost; bench/table.sh sets the compilers against it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

std::vector<unsigned char> read_whole(const char* path) {
  int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) fail(path);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) fail(path);
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  return bytes;
}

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

void copy_to_stdout(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) fail(path);
  static char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) fail(path);
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(STDOUT_FILENO, buffer + done, static_cast<std::size_t>(got - done));
      if (put <= 0) fail("write");
      done += put;
    }
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kelc-floor SOURCE OUTPUT\n", stderr);
    return 1;
  }
  std::vector<unsigned char> source = read_whole(argv[1]);
  tally t = tokenize(source.data(), source.data() + source.size());
  copy_to_stdout(argv[2]);
  // The tally decides the status, so the pass cannot be left out.
  return t.tokens + t.lines == 0 ? 1 : 0;
}
