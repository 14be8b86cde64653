#include "bench/floor_render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assembly/itoa.h"
#include "bench/floor_files.h"

namespace {

constexpr std::size_t buffer_size = 1 << 16;

// A piece of template text. Nearly all are short, and a fixed-size copy is
// a move or two where a copy of any size is a call: the pieces' slack and
// the buffer's make room for it.
char* put_piece(char* out, const char* piece, std::uint32_t length) {
  if (length <= piece_slack)
    std::memcpy(out, piece, piece_slack);
  else
    std::memcpy(out, piece, length);
  return out + length;
}

// One line: the template's pieces with the fields between them. Numbers
// are formatted as the compilers format them (assembly/itoa.h), so that the
// floor is no slower at them than the compilers are.
char* put_line(char* out, const line_template& t, const unsigned char* fields) {
  out = put_piece(out, t.piece[0], t.length[0]);
  for (std::uint32_t i = 0; i < t.fields; ++i) {
    std::uint32_t value;
    std::memcpy(&value, fields + i * sizeof value, sizeof value);
    out = put_decimal(out, value);
    out = put_piece(out, t.piece[i + 1], t.length[i + 1]);
  }
  return out;
}

std::size_t longest_line(const floor_records& records) {
  std::size_t longest = 0;
  for (const line_template& t : records.templates) longest = std::max(longest, t.longest);
  return longest;
}

}  // namespace

void render(const floor_records& records, text_sink sink, const char* path) {
  std::vector<char> buffer(std::max(buffer_size, longest_line(records)) + piece_slack);
  char* out = buffer.data();
  char* limit = buffer.data() + buffer.size() - piece_slack;
  // Kept in locals: the sink's calls could otherwise change them, as far as
  // the compiler knows, and each line would load them again.
  const line_template* templates = records.templates.data();
  const std::size_t template_count = records.templates.size();
  const unsigned char* p = records.records.data();
  const unsigned char* end = p + records.records.size();
  while (p != end) {
    std::uint16_t number;
    if (end - p < static_cast<std::ptrdiff_t>(sizeof number)) fail(path, "records file ends inside a record");
    std::memcpy(&number, p, sizeof number);
    p += sizeof number;
    if (number >= template_count) fail(path, "records file has a record of no template");
    const line_template& t = templates[number];
    if (static_cast<std::size_t>(end - p) < t.fields * sizeof(std::uint32_t))
      fail(path, "records file ends inside a record");
    if (static_cast<std::size_t>(limit - out) < t.longest) {
      sink.take(buffer.data(), static_cast<std::size_t>(out - buffer.data()), sink.context);
      out = buffer.data();
    }
    out = put_line(out, t, p);
    p += t.fields * sizeof(std::uint32_t);
  }
  sink.take(buffer.data(), static_cast<std::size_t>(out - buffer.data()), sink.context);
}
