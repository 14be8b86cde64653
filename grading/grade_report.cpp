/*
 * Turns graded results into text, as plain lines or as JUnit XML. The plain lines are streamed:
 * write_source_lines goes through a source's records once to count the passes and again for its
 * failed cases, and hands the text on in chunks. The XML is built whole at the end, from what
 * kept_for_junit took out of each answer. Both forms word a failure through what_happened, and
 * both match results to cases by position.
 */
#include "grading/grade_report.h"

#include <unordered_map>

#include "grading/answer.h"
#include "kelvm/text.h"
#include "runner/kelrun_message.h"
#include "runner/printable.h"

namespace {

// Names and values pair by position up to the shorter list: a, b with 21, 0 give "a=21 b=0".
std::string values_text(const std::vector<std::string>& names, const std::vector<std::int64_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
    text += cat(text.empty() ? "" : " ", names[i], "=", values[i]);
  return text;
}

// The values the run gave to the names the case expects, in its order.
std::string got_text(const cases_file& cases, const grading_case& c, const case_result& r,
                     const std::vector<std::string>& names) {
  // The keys are views into `names`, which must outlive the map. A wanted name without a value is
  // left out of the text.
  std::unordered_map<std::string_view, std::int64_t> values;
  for (std::size_t i = 0; i < names.size() && i < r.values.size(); ++i) values.emplace(names[i], r.values[i]);
  std::string text;
  for (const case_pair& want : cases.results(c))
    if (auto found = values.find(cases.name(want)); found != values.end())
      text += cat(text.empty() ? "" : " ", found->first, "=", found->second);
  return text;
}

// Gathers a report's pieces into writes of a useful size.
class chunked {
 public:
  explicit chunked(const report_sink& out) : out_(out) {}
  // The last piece goes out here, so a function that returns early still writes all it gathered.
  // The sink is held by reference and must outlive this object.
  ~chunked() { flush(); }
  void operator+=(std::string_view text) {
    text_ += text;
    if (text_.size() >= (1 << 16)) flush();
  }
  void flush() {
    if (!text_.empty()) out_(text_);
    text_.clear();
  }

 private:
  const report_sink& out_;
  std::string text_;
};

// U+FFFE or U+FFFF at `i` (bytes EF BF BE, EF BF BF): valid UTF-8, but
// not characters XML can hold.
bool xml_noncharacter(std::string_view text, std::size_t i) {
  // The third byte is looked at only after its index is checked, since the text may end after EF
  // BF.
  return text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
}

// Printable text (runner/printable.h) for XML: the markup characters as
// references, U+FFFE and U+FFFF as \uFFFE and \uFFFF; in an attribute a
// line feed must be written as a reference.
std::string xml_escaped(std::string_view text, bool attribute = true) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (xml_noncharacter(text, i)) {
      out += text[i + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
      // Two bytes here and one from the loop step over the whole three-byte character.
      i += 2;
      continue;
    }
    if (c == '\n' && !attribute) {
      out += c;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
  return out;
}

// `suite` comes already escaped; escaping it again would turn "&amp;" into "&amp;amp;". The tag is
// left open for the caller to close, with "/>" for a pass or ">" before a failure.
std::string junit_case(const std::string& suite, const cases_file& cases, const grading_case& c) {
  return cat("    <testcase classname=\"", suite, "\" name=\"",
             xml_escaped(cat("line ", c.line, ": ", cases.case_text(c))), "\"");
}

}  // namespace

std::string what_happened(const cases_file& cases, const grading_case& c, const case_result& r,
                          const std::vector<std::string>& names) {
  switch (r.got) {
    case outcome::halted:
      // A halt that was expected failed on its values, so only the names the case asks for are
      // shown: wanting a=5 g=5 and ending with a=5 b=0 g=0 reads "got a=5 g=0". A halt that was
      // not expected shows every variable.
      if (c.expected == outcome::halted) return message_text(kelrun_message::report_got, got_text(cases, c, r, names));
      if (r.values.empty()) return std::string(form_text(kelrun_message::report_halted));
      return message_text(kelrun_message::report_halted_with, values_text(names, r.values));
    case outcome::runtime_error: return message_text(kelrun_message::report_runtime_error, r.message);
    case outcome::step_limit: return message_text(kelrun_message::report_stopped, r.message);
    case outcome::not_run:
    case outcome::memory_limit: return r.message;
  }
  return "";
}

std::size_t passed_cases(const source_answer& answer, std::size_t cases) {
  // The one result stands for all the cases, so the count is all or none.
  if (answer.every_case) return answer.every_case->passed ? cases : 0;
  case_records records(answer);
  std::size_t passed = 0;
  for (case_result r; records.next(r);) passed += r.passed;
  return passed;
}

void write_source_lines(const std::string& source, const cases_file& cases, const source_answer& answer,
                        const report_sink& out) {
  std::size_t total = cases.cases.size(), passed = passed_cases(answer, total);
  chunked text(out);
  // With no cases at all 0 equals 0, but the source still gets FAIL; grading_totals::add follows
  // the same rule.
  text += cat(passed == total && total > 0 ? "PASS " : "FAIL ", printable_name(source), " ", passed, "/", total, "\n");
  // A source that was not compiled fails every case for one reason: it is
  // said once.
  if (answer.every_case) {
    text += cat("  ", printable_name(answer.every_case->message), "\n");
    return;
  }
  case_records records(answer);
  case_result r;
  for (const grading_case& c : cases.cases) {
    // The record is read before `passed` is looked at, for passing cases too: skipping a read
    // would pair each later case with the wrong result.
    if (!records.next(r) || r.passed) continue;
    text += cat("  line ", c.line, ": ", cases.case_text(c), ": ", printable(what_happened(cases, c, r, answer.names)),
                "\n");
  }
}

void grading_totals::add(std::size_t total, std::size_t passed) {
  ++sources;
  sources_passed += passed == total && total > 0;
  cases += total;
  cases_passed += passed;
}

std::string summary_line(const grading_totals& totals) {
  return cat("passed: ", totals.sources_passed, " of ", totals.sources,
             totals.sources == 1 ? " source, " : " sources, ", totals.cases_passed, " of ", totals.cases,
             totals.cases == 1 ? " case\n" : " cases\n");
}

graded_source kept_for_junit(const std::string& source, const cases_file& cases, const source_answer& answer) {
  graded_source kept{source, answer.diagnostics, answer.names, 0, {}};
  case_records records(answer);
  case_result r;
  for (std::size_t i = 0; i < cases.cases.size() && records.next(r); ++i) {
    kept.passed += r.passed;
    // The index is kept because passing cases are dropped. Indexes rise from entry to entry, which
    // junit_report relies on.
    if (!r.passed) kept.failures.emplace_back(i, r);
  }
  return kept;
}

std::string junit_report(const std::vector<graded_source>& sources, const cases_file& cases) {
  grading_totals totals;
  // The totals come first because the root element, written before any suite, carries them.
  for (const graded_source& s : sources) totals.add(cases.cases.size(), s.passed);
  std::string out = cat("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"kelrun --test\" tests=\"",
                        totals.cases, "\" failures=\"", totals.cases - totals.cases_passed, "\">\n");
  for (const graded_source& s : sources) {
    std::string suite = xml_escaped(printable_name(s.source));
    out += cat("  <testsuite name=\"", suite, "\" tests=\"", cases.cases.size(), "\" failures=\"",
               cases.cases.size() - s.passed, "\">\n");
    auto failure = s.failures.begin();
    for (std::size_t i = 0; i < cases.cases.size(); ++i) {
      const grading_case& c = cases.cases[i];
      out += junit_case(suite, cases, c);
      // `failure` moves on only when its index is reached, so one pass over both lists is enough:
      // with failures at 1 and 3 of four cases, 0 and 2 are closed at once and 1 and 3 take the
      // next entry.
      if (failure == s.failures.end() || failure->first != i) {
        out += "/>\n";
        continue;
      }
      const case_result& r = failure++->second;
      out += cat(">\n      <failure type=\"", outcome_name(r.got), "\" message=\"",
                 xml_escaped(printable(what_happened(cases, c, r, s.names))), "\"/>\n    </testcase>\n");
    }
    if (!s.diagnostics.empty())
      out += cat("    <system-err>", xml_escaped(printable(s.diagnostics), false), "</system-err>\n");
    out += "  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}
