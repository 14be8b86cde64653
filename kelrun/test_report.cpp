/*
 * Turns the results of test runs into text: PASS and FAIL lines with a summary, or one JUnit XML
 * document. Both forms pair `cases[i]` with the result at the same index, so the two lists must be
 * in the same order, and both word a failure through what_happened. Counts come from the same
 * helpers, which keeps the totals of the two forms in step. Each function returns its text or adds
 * to a total; writing it out is left to the caller.
 */
#include "kelrun/test_report.h"

#include <unordered_map>

#include "kelrun/printable.h"
#include "kelvm/text.h"

namespace {

// The blank goes before each value but the first, so no list starts or ends with one; an empty
// list gives an empty string.
std::string values_text(const std::vector<named_value>& values) {
  std::string text;
  for (const named_value& v : values) text += cat(text.empty() ? "" : " ", v.name, "=", v.value);
  return text;
}

// The values the run gave to the names the case expects, in its order.
std::string got_text(const test_case& c, const case_result& r) {
  // The keys are views of the names in `r.values`, so the map must not outlive them. Of two values
  // with one name, emplace keeps the first.
  std::unordered_map<std::string_view, std::int64_t> values;
  for (const named_value& v : r.values) values.emplace(v.name, v.value);
  std::vector<named_value> got;
  // An expected name the run has no value for is left out, so the text can hold fewer names than
  // the case does.
  for (const named_value& want : c.results)
    if (auto found = values.find(want.name); found != values.end()) got.push_back({want.name, found->second});
  return values_text(got);
}

// A source without a single case result does not pass, although no case of it failed.
bool passed(const source_result& result) {
  for (const case_result& r : result.cases)
    if (!r.passed) return false;
  return !result.cases.empty();
}

std::size_t passed_cases(const source_result& result) {
  std::size_t n = 0;
  for (const case_result& r : result.cases) n += r.passed;
  return n;
}

// U+FFFE or U+FFFF at `i` (bytes EF BF BE, EF BF BF): valid UTF-8, but
// not characters XML can hold.
bool xml_noncharacter(std::string_view text, std::size_t i) {
  // The substr call shortens itself near the end, but throws when `i` is beyond the size, so
  // callers keep `i` within the text. The bound on `i + 2` has to come before the third byte is
  // read.
  return text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
}

// Printable text (kelrun/printable.h) for XML: the markup characters as
// references, U+FFFE and U+FFFF as \uFFFE and \uFFFF; in an attribute a
// line feed must be written as a reference.
std::string xml_escaped(std::string_view text, bool attribute = true) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (xml_noncharacter(text, i)) {
      // The doubled backslash writes six visible characters, not the character itself.
      out += text[i + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
      // Skips two of the three bytes; the loop's own increment skips the third.
      i += 2;
      continue;
    }
    // Element text keeps its line feeds as they are. In an attribute an XML parser would turn a
    // raw one into a space, hence the reference below.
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

// `suite` arrives already escaped: escaping it again would turn `&amp;` into `&amp;amp;`.
std::string junit_case(const std::string& suite, const test_case& c, const case_result& r) {
  std::string out = cat("    <testcase classname=\"", suite, "\" name=\"",
                        xml_escaped(cat("line ", c.line, ": ", case_text(c))), "\"");
  if (r.passed) return out + "/>\n";
  return cat(out, ">\n      <failure type=\"", outcome_name(r.got), "\" message=\"",
             xml_escaped(printable(what_happened(c, r))), "\"/>\n    </testcase>\n");
}

}  // namespace

// Meant for failed cases: a halt where a halt was expected is worded as wrong values, without
// looking at `r.passed`.
std::string what_happened(const test_case& c, const case_result& r) {
  switch (r.got) {
    case outcome::halted:
      // The case expected a halt, so the values it names are enough to compare. Below, it expected
      // something else, and every value is shown.
      if (c.expected == outcome::halted) return "got " + got_text(c, r);
      return r.values.empty() ? "halted" : "halted with " + values_text(r.values);
    case outcome::runtime_error: return "runtime error: " + r.message;
    case outcome::step_limit: return "step limit: " + r.message;
    case outcome::not_run:
    case outcome::memory_limit: return r.message;
  }
  return "";
}

std::string source_lines(const std::string& source, const std::vector<test_case>& cases, const source_result& result) {
  std::string out = cat(passed(result) ? "PASS " : "FAIL ", printable_name(source), " ", passed_cases(result), "/",
                        result.cases.size(), "\n");
  // A source that was not compiled fails every case for one reason: it is
  // said once.
  if (result.compile != compile_status::ok && !result.cases.empty())
    return cat(out, "  ", printable_name(result.cases[0].message), "\n");
  // Stops at the shorter list, so a source with fewer results than cases is not read past its end.
  for (std::size_t i = 0; i < cases.size() && i < result.cases.size(); ++i) {
    if (result.cases[i].passed) continue;
    out += cat("  line ", cases[i].line, ": ", case_text(cases[i]), ": ",
               printable(what_happened(cases[i], result.cases[i])), "\n");
  }
  return out;
}

void test_totals::add(const source_result& result) {
  ++sources;
  // The bool counts as 0 or 1.
  sources_passed += passed(result);
  cases += result.cases.size();
  cases_passed += passed_cases(result);
}

std::string summary_line(const test_totals& totals) {
  return cat("passed: ", totals.sources_passed, " of ", totals.sources,
             totals.sources == 1 ? " source, " : " sources, ", totals.cases_passed, " of ", totals.cases,
             totals.cases == 1 ? " case\n" : " cases\n");
}

std::string junit_report(const std::vector<tested_source>& sources, const std::vector<test_case>& cases) {
  test_totals totals;
  // A pass of its own, because the root element states the totals before the first suite is
  // written.
  for (const tested_source& s : sources) totals.add(s.result);
  std::string out = cat("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"kelrun --test\" tests=\"",
                        totals.cases, "\" failures=\"", totals.cases - totals.cases_passed, "\">\n");
  for (const tested_source& s : sources) {
    // Escaped once here, then used both as the suite's name and as the class name of its cases.
    std::string suite = xml_escaped(printable_name(s.source));
    out += cat("  <testsuite name=\"", suite, "\" tests=\"", s.result.cases.size(), "\" failures=\"",
               s.result.cases.size() - passed_cases(s.result), "\">\n");
    for (std::size_t i = 0; i < cases.size() && i < s.result.cases.size(); ++i)
      out += junit_case(suite, cases[i], s.result.cases[i]);
    if (!s.result.diagnostics.empty())
      out += cat("    <system-err>", xml_escaped(printable(s.result.diagnostics), false), "</system-err>\n");
    out += "  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}
