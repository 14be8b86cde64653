/*
 * Turns the outcome of one kelrun process into a short title and a longer log. Both reports first
 * ask broken() whether the process ended by itself; only if it did do they go by its exit status,
 * its plain output or its JSON line. The streams they log are cut on the way, so that a noisy run
 * cannot flood the client, and nothing is kept between calls.
 */
#include "lsp/run_reports.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// In bytes, counting the prefix such as "Run: " but not the mark that cut() adds: a cut title can
// have 83.
constexpr std::size_t longest_title = 80;
constexpr std::size_t longest_log = std::size_t{64} << 10;  // of each stream

// `text` cut to `most` bytes, not inside a UTF-8 sequence, with a mark.
std::string cut(std::string text, std::size_t most, const char* mark) {
  if (text.size() <= most) return text;
  // text[end] is the first byte dropped. If it continues a sequence, the cut moves back to the
  // lead byte, which goes too: with `most` 80 and a two-byte character at 79, 79 bytes stay.
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text + mark;
}

std::string lines_of(const std::string& stream) {
  std::string shown = cut(stream, longest_log, "\n[... cut]");
  // What is appended next must start on its own line; an empty stream stays empty and adds no
  // blank line.
  if (!shown.empty() && shown.back() != '\n') shown += '\n';
  return shown;
}

// Why a run gave no result of kelrun's own; empty if it ended as kelrun
// does.
std::string broken(const run_outcome& outcome, int seconds) {
  // The first reason that holds is the one told, so a timeout hides a signal set along with it.
  if (!outcome.started) return "kelrun could not start: " + outcome.why_not_started;
  if (outcome.timed_out) return "stopped after " + std::to_string(seconds) + " s";
  if (outcome.too_much_output) return "stopped: it wrote more than 1 MiB";
  if (outcome.signal != 0) return "kelrun was ended by signal " + std::to_string(outcome.signal);
  return "";
}

// The variables kelrun wrote, one `name = value` a line, on one line.
std::string joined(const std::string& out) {
  std::string line;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    // Empty lines add nothing, and a last line without a newline still counts.
    if (end > start) line += (line.empty() ? "" : ", ") + out.substr(start, end - start);
    start = end + 1;
  }
  return line;
}

// kelrun's exit statuses.
std::string run_result(const run_outcome& outcome) {
  switch (outcome.status) {
    case 0: {
      std::string values = joined(outcome.out);
      return values.empty() ? "halted" : values;
    }
    case 1: return "runtime error";
    case 3: return "step limit";
    case 4: return "did not compile";
    default: return "failed (status " + std::to_string(outcome.status) + ")";
  }
}

std::string values_of(const json& values) {
  std::string shown;
  if (!values.is_object()) return shown;
  for (const auto& [name, value] : values.items()) shown += (shown.empty() ? "" : " ") + name + "=" + value.dump();
  return shown;
}

// One failed case: its line, its text and what the run gave.
std::string failed_case(const json& c) {
  // `c` must be an object, as from_json checks, since value() throws on any other type.
  std::string line = "line " + c.value("line", json(0)).dump() + ": " + c.value("case", std::string()) + ": got ";
  json got = c.value("got", json::object());
  line += got.value("outcome", std::string("?"));
  if (got.contains("message") && got["message"].is_string()) line += ": " + got["message"].get<std::string>();
  std::string values = values_of(got.value("values", json::object()));
  if (!values.empty()) line += " (" + values + ")";
  return line + "\n";
}

// The title and lines of kelrun's JSON line for the one source.
run_report from_json(const json& source, const std::string& err) {
  run_report made;
  std::string compile = source.value("compile", std::string("?"));
  // The const operator[] must not be asked for a missing key, hence contains() first; a missing
  // list counts as no cases.
  const json& cases = source.contains("cases") && source["cases"].is_array() ? source["cases"] : json::array();
  if (compile != "ok") {
    made.title = compile == "errors" ? "did not compile" : compile;
    made.log = lines_of(source.value("diagnostics", std::string()));
    made.log += lines_of(err);
    return made;
  }
  long passed = source.value("passed", 0L);
  made.title = std::to_string(passed) + " of " + std::to_string(cases.size()) + " passed";
  for (const json& c : cases)
    if (c.is_object() && !c.value("passed", false)) made.log += failed_case(c);
  made.log = cut(made.log, longest_log, "\n[... cut]\n");
  return made;
}

}  // namespace

run_report report_run(const std::string& uri, const run_outcome& outcome, int seconds) {
  run_report made;
  std::string why = broken(outcome, seconds);
  // A runtime error (1) or the step limit (3) is still a result of the program; a source that did
  // not compile (4) is a failure.
  made.failed = !why.empty() || (outcome.status != 0 && outcome.status != 1 && outcome.status != 3);
  std::string result = why.empty() ? run_result(outcome) : why;
  made.title = cut("Run: " + result, longest_title, "...");
  made.log = "kel-lsp: Run " + uri + ": " + result + "\n" + lines_of(outcome.out) + lines_of(outcome.err);
  return made;
}

run_report report_cases(const std::string& uri, const std::string& cases, const run_outcome& outcome, int seconds) {
  std::string why = broken(outcome, seconds);
  run_report made;
  // With exceptions off, output that does not parse gives a discarded value, which is no object
  // and so takes the fallback branch.
  json line = why.empty() ? json::parse(outcome.out, nullptr, false) : json();
  if (why.empty() && line.is_object()) {
    // `failed` stays false here: cases that fail, or a source that does not compile, are still an
    // answer.
    made = from_json(line, outcome.err);
  } else {
    made.failed = true;
    // kelrun refused the cases file (its first line says why), or broke down.
    std::string first = outcome.err.substr(0, outcome.err.find('\n'));
    if (why.empty()) why = first.empty() ? "failed (status " + std::to_string(outcome.status) + ")" : first;
    made.title = why;
    made.log = lines_of(outcome.err);
  }
  std::string title = made.title;
  made.title = cut("Run cases: " + title, longest_title, "...");
  made.log = "kel-lsp: Run cases " + uri + " with " + cases + ": " + title + "\n" + made.log;
  return made;
}
