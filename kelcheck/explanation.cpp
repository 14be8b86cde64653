/*
 * Finds where the candidate's stream first departs from the reference's and words it twice: a kind
 * for the signature and a text that shows the bytes. Stdout is compared by lines, and the index of
 * the first unequal line also picks the reference's record of it, which gives token and
 * production. Stderr is compared by bytes, and the offset picks the recorded message; without one,
 * the lines at that offset are compared. The record is used only when it matches the expected
 * text, since index and offset would otherwise point at the wrong entry.
 */
#include "kelcheck/explanation.h"

#include <optional>
#include <vector>

#include "frontend/grammar.h"

namespace {

constexpr std::size_t longest_shown = 160;

// Each line keeps its newline, so "a\nb" gives "a\n" and "b", and a missing last newline shows up
// as a difference. The views point into text, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string escaped(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // The limit counts bytes read, not characters written, so escapes can make the result longer
  // than it.
  for (std::size_t i = 0; i < bytes.size() && i < longest_shown; ++i) {
    // Unsigned, because a plain char above 127 may be negative, which would spoil the range test
    // and the hex index. Byte 0xe9 splits into 14 and 9 and gives \xe9.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (bytes.size() > longest_shown) out += "...";
  return out;
}

// A line of the program text as shown: its newline left out unless it
// lacks one, which is then said.
std::string shown_line(std::optional<std::string_view> l, std::string_view other) {
  if (!l) return "the end of the output";
  std::string_view text = *l;
  bool newline = text.ends_with('\n');
  if (newline) text.remove_suffix(1);
  // The tab goes only when both lines have it, so a difference in the tab itself stays visible.
  if (text.starts_with('\t') && other.starts_with('\t')) text.remove_prefix(1);
  return "\"" + escaped(text) + "\"" + (newline ? "" : " without its newline");
}

const grammar_text& grammar_of(const compiler& chosen) {
  return chosen.tables == kelc_basic_compiler.tables ? basic_grammar() : full_grammar();
}

std::string place(const source_span& span, std::string_view source) {
  if (span.size() == 0) return "end of the input at " + std::to_string(span.line) + ":" + std::to_string(span.column);
  return "'" + escaped(span.text(source)) + "' at " + std::to_string(span.line) + ":" + std::to_string(span.column);
}

// Where the reference's line came from: its production and its token.
void origin_of(const expected_result& e, std::size_t index, const compiler& chosen, first_difference& d) {
  if (!e.matches || !e.described || index >= e.described->description.lines.size()) return;
  const code_line& written = e.described->description.lines[index];
  if (!written.production() || !written.has_token()) {
    d.kind += ", the program's frame";
    d.text += "; the reference writes it as part of the program's frame";
    return;
  }
  const grammar_text& g = grammar_of(chosen);
  // Rules count from 1, so rule 1 is productions[0]; a number outside the list is shown as a
  // number.
  std::uint32_t rule = written.rule;
  std::string production =
      rule >= 1 && rule <= g.productions.size() ? g.productions[rule - 1] : "rule " + std::to_string(rule);
  d.kind += ", " + production;
  d.text += "; the reference writes it for the " + place(*e.described->description.token(written), e.source) + ", " +
            production;
}

const diagnostic* message_at(const expected_result& e, std::size_t offset) {
  if (!e.matches || !e.described) return nullptr;
  const diagnostic* found = nullptr;
  for (const diagnostic& m : e.described->description.diagnostics) {
    // Stopping here needs the messages in order of begin. With begins 0 and 30, offset 29 gives
    // the first message and 30 the second.
    if (m.begin > offset) break;
    found = &m;
  }
  return found;
}

std::size_t first_different_byte(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The candidate's message that stands where the reference's begins: to the
// end of its line.
std::string_view message_from(std::string_view text, std::size_t begin) {
  if (begin >= text.size()) return {};
  std::size_t end = text.find('\n', begin);
  return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end + 1 - begin);
}

// The candidate's bytes where the reference's message stands: as many,
// and if they differ, on to the end of the line they end in.
std::string_view same_part(std::string_view got, std::size_t begin, std::string_view want) {
  if (begin >= got.size()) return {};
  std::string_view have = got.substr(begin, want.size());
  if (have == want || have.empty()) return have;
  // The search starts at the last byte taken, so a part that ends in a newline stops there and
  // does not take in the next line. have is not empty here, so the 1 can be subtracted.
  std::size_t end = got.find('\n', begin + have.size() - 1);
  return got.substr(begin, end == std::string_view::npos ? std::string_view::npos : end + 1 - begin);
}

}  // namespace

std::string quoted(std::string_view bytes) { return "\"" + escaped(bytes) + "\""; }

// The words go into stderr signatures, so changing one changes how failures are grouped.
const char* kind_words(diagnostic_kind kind) {
  switch (kind) {
    case diagnostic_kind::lexical_error: return "lexical error";
    case diagnostic_kind::syntax_error: return "syntax error";
    case diagnostic_kind::stack_exhausted: return "memory exhausted";
    case diagnostic_kind::syntax_error_count: return "count of syntax errors";
    case diagnostic_kind::already_declared: return "already declared";
    case diagnostic_kind::not_declared: return "not declared";
    case diagnostic_kind::not_a_variable: return "not a variable";
    case diagnostic_kind::not_a_procedure: return "not a procedure";
    case diagnostic_kind::usage: return "no source named";
    case diagnostic_kind::write_error: return "write error";
    case diagnostic_kind::no_buffer_memory:
    case diagnostic_kind::buffer_overflow: return "scanner buffer";
    case diagnostic_kind::read_failed: return "input failed";
  }
  return "message";
}

first_difference stdout_difference(const expected_result& e, std::string_view got, const compiler& chosen) {
  std::vector<std::string_view> want = lines_of(e.out), have = lines_of(got);
  std::size_t i = 0;
  while (i < want.size() && i < have.size() && want[i] == have[i]) ++i;
  std::optional<std::string_view> w, h;
  if (i < want.size()) w = want[i];
  if (i < have.size()) h = have[i];
  first_difference d;
  // The two texts must differ: equal ones would end up as "an extra line". The newline is tested
  // before the content, so "ab" against "cd\n" counts as a newline difference.
  if (!w) {
    d.kind = "an extra line";
  } else if (!h) {
    d.kind = "a line missing";
  } else if (w->ends_with('\n') != h->ends_with('\n')) {
    d.kind = "a line's newline";
  } else {
    d.kind = "a line differs";
  }
  d.text = "line " + std::to_string(i + 1) + ": expected " + shown_line(w, h.value_or("")) + ", got " +
           shown_line(h, w.value_or(""));
  // An extra line has no line of the reference behind it, and so no origin to name.
  if (w) origin_of(e, i, chosen, d);
  return d;
}

first_difference stderr_difference(const expected_result& e, std::string_view got) {
  first_difference d;
  std::size_t at = first_different_byte(e.err, got);
  const diagnostic* m = at < e.err.size() ? message_at(e, at) : nullptr;
  if (m == nullptr) {
    // No record of the message (past the last one, or a driver's answer):
    // the lines are compared.
    std::size_t begin = at == 0 ? std::string::npos : e.err.rfind('\n', at - 1);
    // Both texts agree up to at, so this line start holds for both. With "ab\ncd\n" and at 4, the
    // newline at 2 gives 3.
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::string_view want = message_from(e.err, begin), have = message_from(got, begin);
    d.kind = want.empty() ? "an extra message" : have.empty() ? "a message missing" : "a message differs";
    d.text = "standard error: expected " + (want.empty() ? std::string("no more") : quoted(want)) + ", got " +
             (have.empty() ? std::string("no more") : quoted(have));
    return d;
  }
  // The message begins at or before the first difference, so its offset fits the candidate's text
  // too.
  std::string_view want = m->text_in(e.err), have = same_part(got, m->begin, want);
  d.kind = std::string(have.empty() ? "a message missing" : "a message differs") + ": " + kind_words(m->kind);
  d.text = "standard error: expected " + quoted(want) + ", got " + (have.empty() ? "no more" : quoted(have)) +
           "; the reference's message is '" + kind_words(m->kind) + "'";
  if (m->token) d.text += ", about the " + place(*m->token, e.source);
  return d;
}
