/*
 * Turns a source's results into text and back. The text is a magic line, a header line of five
 * numbers, the names a line each, the messages, then one record for all cases or one for each.
 * answer_header() and case_record() build it, and prepared_answer writes the same form from
 * strings made ahead. The take_ helpers eat from the front of a view, so read_answer() must call
 * them in the order of writing; it refuses a text with anything short or left over.
 */
#include "grading/answer.h"

#include <charconv>

#include "kelvm/text.h"
#include "runner/kelrun_message.h"
#include "runner/printable.h"
#include "runner/write_all.h"

namespace {

constexpr std::string_view magic = "kelrun-answer\n";

// The header's first line up to the flag of a cut and the size of the
// messages, which end it: the compile, the count of names, whether one
// record stands for every case.
std::string header_start(const source_answer& answer) {
  return cat(magic, static_cast<unsigned>(answer.compile), " ", answer.names.size(), " ", answer.every_case ? 1 : 0,
             " ");
}

// Reads the number before a blank or a line feed and that byte.
template <typename Number>
bool take_number(std::string_view& text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number needs its separator: in a text broken off after "12" more digits might have followed,
  // so only "12" with a blank or line feed behind it gives 12.
  if (error != std::errc() || end == text.data() + text.size() || (*end != ' ' && *end != '\n')) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

bool take_bytes(std::string_view& text, std::size_t size, std::string& out) {
  if (text.size() < size) return false;
  out.assign(text.substr(0, size));
  text.remove_prefix(size);
  return true;
}

bool take_line(std::string_view& text, std::string& out) {
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  out.assign(text.substr(0, end));
  text.remove_prefix(end + 1);
  return true;
}

bool take_record(std::string_view& text, case_result& r) {
  unsigned got = 0, passed = 0;
  std::size_t values = 0, message = 0;
  // The outcome is checked before its cast. Each value takes at least two bytes, so a count larger
  // than the text left cannot be true and is refused before the list is resized.
  if (!take_number(text, got) || got > static_cast<unsigned>(outcome::memory_limit) || !take_number(text, passed) ||
      !take_number(text, r.steps) || !take_number(text, values) || values > text.size())
    return false;
  r.got = static_cast<outcome>(got);
  r.passed = passed != 0;
  r.values.resize(values);
  for (std::int64_t& v : r.values)
    if (!take_number(text, v)) return false;
  return take_number(text, message) && take_bytes(text, message, r.message);
}

}  // namespace

std::string answer_header(const source_answer& answer, std::string_view messages, bool cut) {
  std::string out = cat(header_start(answer), cut ? 1 : 0, " ", messages.size(), "\n");
  for (const std::string& name : answer.names) out += cat(name, "\n");
  out += messages;
  if (answer.every_case) out += case_record(*answer.every_case);
  return out;
}

// The header carries the count of names but write() sends no names, so the answer must have none;
// read_answer() would otherwise take them from the messages.
prepared_answer::prepared_answer(const source_answer& answer)
    : before_(header_start(answer)), after_(answer.every_case ? case_record(*answer.every_case) : "") {}

bool prepared_answer::write(int fd, const char* messages, std::size_t size, bool cut) const noexcept {
  // Flag, blank, at most 20 digits of a 64-bit size and a line feed make 23 bytes; to_chars() is
  // held one byte short to leave room for the line feed.
  char line[32] = {cut ? '1' : '0', ' '};
  char* end = std::to_chars(line + 2, line + sizeof line - 1, size).ptr;
  *end++ = '\n';
  return write_all(fd, before_.data(), before_.size()) && write_all(fd, line, static_cast<std::size_t>(end - line)) &&
         write_all(fd, messages, size) && write_all(fd, after_.data(), after_.size());
}

// Outcome 0, passed, 12 steps, values 3 and 4 and no message give "0 1 12 2 3 4 0" and a line
// feed. The message goes by size, so it may hold line feeds itself.
std::string case_record(const case_result& r) {
  std::string out = cat(static_cast<unsigned>(r.got), " ", r.passed ? 1 : 0, " ", r.steps, " ", r.values.size());
  for (std::int64_t v : r.values) out += cat(" ", v);
  return cat(out, " ", r.message.size(), "\n", r.message);
}

std::optional<source_answer> read_answer(std::string text, std::size_t cases) {
  std::string_view rest = text;
  if (!rest.starts_with(magic)) return std::nullopt;
  rest.remove_prefix(magic.size());
  source_answer answer;
  unsigned compile = 0, every = 0, cut = 0;
  std::size_t names = 0, diagnostics = 0;
  if (!take_number(rest, compile) || compile > static_cast<unsigned>(compile_status::failed) ||
      !take_number(rest, names) || names > rest.size() || !take_number(rest, every) || !take_number(rest, cut) ||
      !take_number(rest, diagnostics))
    return std::nullopt;
  answer.compile = static_cast<compile_status>(compile);
  answer.names.resize(names);
  for (std::string& name : answer.names)
    if (!take_line(rest, name)) return std::nullopt;
  if (!take_bytes(rest, diagnostics, answer.diagnostics)) return std::nullopt;
  answer.diagnostics = printable(answer.diagnostics);
  if (cut != 0) answer.diagnostics += form_text(kelrun_message::messages_cut);
  case_result r;
  if (every != 0) {
    if (!take_record(rest, r) || !rest.empty()) return std::nullopt;
    answer.every_case = std::move(r);
    return answer;
  }
  // Every record is checked now, so that reading them later cannot fail.
  std::size_t offset = text.size() - rest.size();
  for (std::size_t i = 0; i < cases; ++i)
    if (!take_record(rest, r)) return std::nullopt;
  if (!rest.empty()) return std::nullopt;
  // `rest` looks into `text`, so `text` changes only now, after the last read; what stays is the
  // records alone.
  text.erase(0, offset);
  answer.records = std::move(text);
  return answer;
}

bool case_records::next(case_result& result) {
  // A record that stands for every case is given again on each call, with true, so the caller must
  // count the cases.
  if (answer_.every_case) {
    result = *answer_.every_case;
    return true;
  }
  return !rest_.empty() && take_record(rest_, result);
}
