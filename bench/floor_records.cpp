/*
 * Turns text into a records file and reads such a file back. make_records() cuts each line into
 * literal text and numbers, gives each distinct template the next free number, and joins header,
 * template table and records. read_records() checks the sizes and unpacks the templates, but
 * leaves the records as a view of the caller's bytes, which must outlive the result.
 */
#include "bench/floor_records.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "bench/floor_files.h"

namespace {

// Copied to and from the file as raw bytes, so the order and width of the members are the file
// format; the assertion below rules out padding.
struct file_header {
  char magic[8];
  std::uint32_t templates;
  std::uint32_t zero;
  std::uint64_t table_bytes;
  std::uint64_t record_bytes;
};
static_assert(sizeof(file_header) == 32);

constexpr char records_magic[8] = {'k', 'e', 'l', 'f', 'l', 'r', '1', '\n'};
constexpr std::size_t most_templates = 1 << 16;  // numbered by 16 bits

// Callers spell out or cast to T, because its width is the width in the file.
template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Whether the digits [p, end) can be a field: formatting their value must
// give them back.
bool is_field(const unsigned char* p, const unsigned char* end, std::uint32_t& value) {
  std::size_t size = static_cast<std::size_t>(end - p);
  // The length test comes first: ten digits cannot overflow the 64-bit sum. "0" passes, "007" does
  // not.
  if (size > most_digits || (size > 1 && *p == '0')) return false;
  std::uint64_t v = 0;
  for (; p < end; ++p) v = v * 10 + (*p - '0');
  value = static_cast<std::uint32_t>(v);
  return v <= UINT32_MAX;
}

// One line cut into its template, in the table's form, and its fields.
struct cut_line {
  std::string entry;
  std::uint32_t field[most_fields];
  std::uint32_t fields = 0;
};

// "add r1, 20\n" gives the fields 1 and 20 and the pieces "add r", ", " and "\n". The entry is
// then the byte 2, the lengths 5, 2 and 1, and the pieces' bytes run together. After three fields
// the rest of the line, digits included, belongs to the last piece.
cut_line cut(const unsigned char* line, const unsigned char* end) {
  cut_line cut;
  const unsigned char* piece[most_fields + 1] = {line};
  const unsigned char* piece_end[most_fields + 1];
  for (const unsigned char* p = line; p < end && cut.fields < most_fields;) {
    const unsigned char* digits = p;
    while (p < end && is_digit(*p)) ++p;
    if (p == digits) {
      ++p;
    } else if (is_field(digits, p, cut.field[cut.fields])) {
      piece_end[cut.fields++] = digits;
      piece[cut.fields] = p;
    }
  }
  piece_end[cut.fields] = end;
  // Count and lengths are part of the key, so "a1b" and "ab1" get different templates although
  // both have the text "ab".
  append<std::uint8_t>(cut.entry, static_cast<std::uint8_t>(cut.fields));
  for (std::uint32_t i = 0; i <= cut.fields; ++i)
    append(cut.entry, static_cast<std::uint32_t>(piece_end[i] - piece[i]));
  for (std::uint32_t i = 0; i <= cut.fields; ++i) cut.entry.append(piece[i], piece_end[i]);
  return cut;
}

}  // namespace

std::vector<unsigned char> make_records(std::span<const unsigned char> text, const char* path) {
  std::unordered_map<std::string, std::uint16_t> numbers;
  std::string table, records;
  for (const unsigned char *line = text.data(), *end = line + text.size(); line < end;) {
    auto* newline = static_cast<const unsigned char*>(std::memchr(line, '\n', end - line));
    // A last line without a newline gets a template without one, so the text comes back exactly.
    const unsigned char* next = newline ? newline + 1 : end;
    cut_line cut = ::cut(line, next);
    // The size is taken before the insertion, so templates are numbered from 0 in order of first
    // appearance, the order of the table. The 65537th would wrap to 0, but the next line stops
    // there.
    auto [known, fresh] = numbers.try_emplace(cut.entry, static_cast<std::uint16_t>(numbers.size()));
    if (fresh && numbers.size() > most_templates) fail(path, "more than 65536 different line templates");
    if (fresh) table += cut.entry;
    append<std::uint16_t>(records, known->second);
    for (std::uint32_t i = 0; i < cut.fields; ++i) append<std::uint32_t>(records, cut.field[i]);
    line = next;
  }
  file_header header{{}, static_cast<std::uint32_t>(numbers.size()), 0, table.size(), records.size()};
  std::memcpy(header.magic, records_magic, sizeof header.magic);
  std::vector<unsigned char> file(sizeof header + table.size() + records.size());
  std::memcpy(file.data(), &header, sizeof header);
  std::memcpy(file.data() + sizeof header, table.data(), table.size());
  std::memcpy(file.data() + sizeof header + table.size(), records.data(), records.size());
  return file;
}

namespace {

// Reads values off a span and fails, naming the file, where one would
// run past its end.
struct reader {
  std::span<const unsigned char> bytes;
  const char* path;
  const char* part;  // what a truncation is reported as

  const unsigned char* take(std::size_t size) {
    if (bytes.size() < size) fail(path, part);
    const unsigned char* at = bytes.data();
    bytes = bytes.subspan(size);
    return at;
  }
  template <class T>
  T take() {
    T value;
    // Copied rather than read in place, since values may lie unaligned, such as the lengths after
    // a one-byte count.
    std::memcpy(&value, take(sizeof value), sizeof value);
    return value;
  }
};

// A template, its pieces copied to `pieces` (which has room for them all
// with their slack, so it is never moved).
line_template read_template(reader& in, std::vector<char>& pieces) {
  line_template t{};
  t.fields = in.take<std::uint8_t>();
  // Must precede the loops, which fill arrays of most_fields + 1 entries.
  if (t.fields > most_fields) fail(in.path, "records file has a template of more than 3 fields");
  // Ten bytes per field plus all pieces: lengths 5, 2 and 1 with two fields give 28.
  t.longest = t.fields * most_digits;
  for (std::uint32_t i = 0; i <= t.fields; ++i) t.longest += t.length[i] = in.take<std::uint32_t>();
  for (std::uint32_t i = 0; i <= t.fields; ++i) {
    const unsigned char* piece = in.take(t.length[i]);
    t.piece[i] = pieces.data() + pieces.size();
    pieces.insert(pieces.end(), piece, piece + t.length[i]);
    pieces.resize(pieces.size() + piece_slack);
  }
  return t;
}

}  // namespace

floor_records read_records(std::span<const unsigned char> file, const char* path) {
  reader in{file, path, "records file is truncated"};
  auto header = in.take<file_header>();
  if (std::memcmp(header.magic, records_magic, sizeof header.magic) != 0 || header.zero != 0)
    fail(path, "not a records file (kelc-floor --records makes them)");
  // The table is compared first, so that the subtraction cannot wrap below zero.
  if (header.table_bytes > in.bytes.size() || header.record_bytes != in.bytes.size() - header.table_bytes)
    fail(path, "records file is truncated or has bytes past its end");
  if (header.templates > most_templates) fail(path, "records file has more than 65536 templates");
  floor_records read{{}, {}, in.bytes.subspan(header.table_bytes)};
  // Room for all table bytes and the slack of four pieces per template. If the vector grew later,
  // the piece pointers already stored would dangle.
  read.pieces.reserve(header.table_bytes + header.templates * (most_fields + 1) * piece_slack);
  // A reader limited to the table, so that a template cannot run on into the records.
  reader table{in.bytes.first(header.table_bytes), path, "records file has a template table cut short"};
  for (std::uint32_t i = 0; i < header.templates; ++i) read.templates.push_back(read_template(table, read.pieces));
  if (!table.bytes.empty()) fail(path, "records file has bytes past its template table");
  return read;
}
