/*
 * Writes the result of a check for other programs in three forms: a JSON report with each failure
 * group, JUnit XML with one test case per area, and a scored JSON with one test per area. The last
 * two leave out areas without programs and take their failure text from area_output. Sources,
 * messages and output pass through printable first, because the JSON library's dump throws by
 * default on a string that is not valid UTF-8. Nothing is run or judged here; the counts come from
 * the check's own tallies.
 */
#include "kelcheck/machine_reports.h"

#include <nlohmann/json.hpp>

#include "runner/printable.h"

namespace {

nlohmann::json stream_results(const std::string& out, const std::string& err, int status) {
  return {{"stdout", printable(out)}, {"stderr", printable(err)}, {"status", status}};
}

nlohmann::json group_json(const failure_group& g, const check_result& r) {
  nlohmann::json explanation = nlohmann::json::array();
  for (const std::string& line : g.explanation) explanation.push_back(printable(line));
  // A run ended by a signal gets the status a shell would give it: signal 11 becomes 139.
  int got_status = g.got.signal != 0 ? 128 + g.got.signal : g.got.status;
  // The group needs at least one program, as front is taken without a test. "source" is that
  // program whole, while "reduced", "expected" and "got" belong to the shrunk one.
  return {{"signature", printable(g.signature)},
          {"verdict", verdict_name(g.verdict)},
          {"area", area_name(g.area)},
          {"count", g.programs.size()},
          {"made_for", printable(r.programs[g.programs.front()].purpose)},
          {"source", printable(r.programs[g.programs.front()].source)},
          {"shrunk", g.shrunk},
          {"reduced", printable(g.reduced)},
          {"explanation", explanation},
          {"expected", stream_results(g.expected.out, g.expected.err, g.expected.status)},
          {"got", stream_results(g.got.out, g.got.err, got_status)}};
}

// The failures of one area, as text for a report's output field.
std::string area_output(area a, const check_result& r) {
  std::string out;
  // The number passed on is the group's place among the groups of all areas, so one area's list
  // may start at 3 and have gaps.
  for (std::size_t g = 0; g < r.groups.size(); ++g)
    if (r.groups[g].area == a) out += group_text(r.groups[g], g + 1, r) + "\n";
  const area_tally& t = r.areas[static_cast<std::size_t>(a)];
  out += area_score(t) + " programs passed";
  if (t.open_points != 0) out += ", " + std::to_string(t.open_points) + " of them by an open point";
  return out + "\n";
}

}  // namespace

std::string xml_text(std::string_view bytes) {
  std::string out;
  // Escaping is done in one pass into a new string, so the ampersand of an escape just written is
  // not escaped again.
  for (char c : printable(bytes)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  // U+FFFE and U+FFFF are valid UTF-8 but no XML character.
  for (const char* non_character : {"\xef\xbf\xbe", "\xef\xbf\xbf"})
    for (std::size_t at; (at = out.find(non_character)) != std::string::npos;)
      out.replace(at, 3, non_character[2] == '\xbe' ? "\\xef\\xbf\\xbe" : "\\xef\\xbf\\xbf");
  return out;
}

std::string json_report(const report_heading& h, const check_result& r) {
  nlohmann::json areas = nlohmann::json::array(), groups = nlohmann::json::array();
  // area_count must equal the number of areas, since each number is cast to an area and indexes
  // the tallies. Areas without programs are listed here too, with zeros.
  for (int a = 0; a < area_count; ++a) {
    const area_tally& t = r.areas[static_cast<std::size_t>(a)];
    areas.push_back({{"name", area_name(static_cast<area>(a))},
                     {"programs", t.programs},
                     {"passed", t.passed},
                     {"open_points", t.open_points}});
  }
  for (const failure_group& g : r.groups) groups.push_back(group_json(g, r));
  nlohmann::json report = {{"compiler", h.compiler_name},
                           {"command", printable(h.command)},
                           {"seed", h.seed},
                           {"strict", h.strict},
                           {"programs", r.programs.size()},
                           {"same", r.same},
                           {"faults", r.faults},
                           {"open_points", r.open_points},
                           {"network_namespace", r.own_network},
                           {"coverage", r.coverage},
                           {"areas", areas},
                           {"groups", groups}};
  return report.dump(2) + "\n";
}

std::string junit_report(const report_heading& h, const check_result& r) {
  std::size_t failing = 0, tests = 0;
  std::string cases;
  for (int a = 0; a < area_count; ++a) {
    const area_tally& t = r.areas[static_cast<std::size_t>(a)];
    if (t.programs == 0) continue;
    ++tests;
    area which = static_cast<area>(a);
    cases += "    <testcase classname=\"kelcheck." + xml_text(h.compiler_name) + "\" name=\"" +
             xml_text(area_name(which)) + "\">\n";
    // An area fails as one test however many of its programs fail: 37 passed of 40 adds 1 to
    // failing and says "3 of 40 programs differ".
    if (t.passed != t.programs) {
      ++failing;
      cases += "      <failure message=\"" + std::to_string(t.programs - t.passed) + " of " +
               std::to_string(t.programs) + " programs differ\">" + xml_text(area_output(which, r)) + "</failure>\n";
    }
    cases += "    </testcase>\n";
  }
  // The opening tag carries the totals, so it can be put together only after the loop has counted
  // them.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n  <testsuite name=\"kelcheck " +
         xml_text(h.compiler_name) + "\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
         std::to_string(failing) + "\">\n" + cases + "  </testsuite>\n</testsuites>\n";
}

std::string gradescope_report(const check_result& r, const std::string& visibility) {
  nlohmann::json tests = nlohmann::json::array();
  std::size_t score = 0;
  for (int a = 0; a < area_count; ++a) {
    const area_tally& t = r.areas[static_cast<std::size_t>(a)];
    if (t.programs == 0) continue;
    area which = static_cast<area>(a);
    tests.push_back({{"name", area_name(which)},
                     {"score", t.passed},
                     {"max_score", t.programs},
                     {"output", printable(area_output(which, r))},
                     {"visibility", visibility}});
    // Each passed program is worth one point, so areas with 37 of 40 and 10 of 10 give a score of
    // 47.
    score += t.passed;
  }
  nlohmann::json report = {{"score", score}, {"visibility", visibility}, {"tests", tests}};
  return report.dump(2) + "\n";
}
