/*
 * Writes one source's result as a JSON object without holding all of it in memory. The outer
 * object is put together as text, while each case becomes a json value of its own, dumped and
 * appended as its record is read. The ordered json type keeps members in the order they are added.
 */
#include "grading/result_json.h"

#include <nlohmann/json.hpp>

#include "grading/answer.h"
#include "kelvm/text.h"
#include "runner/printable.h"

using json = nlohmann::ordered_json;

namespace {

// The names are distinct (a CASES line gives each once, a program declares
// each once): they are appended without the look-up of operator[], which
// costs the length of the object in an ordered object.
template <typename Each>
json object_of(std::size_t size, const Each& each) {
  json object = json::object();
  // The ordered object is a vector of pairs underneath; the cast reaches that vector, so
  // emplace_back adds a member without searching for its name.
  auto& members = static_cast<json::object_t::Container&>(object.get_ref<json::object_t&>());
  members.reserve(size);
  for (std::size_t i = 0; i < size; ++i) members.emplace_back(each(i));
  return object;
}

json pairs_json(const cases_file& cases, pair_range pairs) {
  return object_of(pairs.size(), [&](std::size_t i) { return std::pair{cases.name(pairs[i]), json(pairs[i].value)}; });
}

json values_json(const std::vector<std::string>& names, const std::vector<std::int64_t>& values) {
  return object_of(std::min(names.size(), values.size()), [&](std::size_t i) {
    return std::pair{names[i], json(values[i])};
  });
}

json expected_json(const cases_file& cases, const grading_case& c) {
  json object = {{"outcome", outcome_name(c.expected)}};
  if (c.expected == outcome::halted) object["values"] = pairs_json(cases, cases.results(c));
  if (c.words != 0) object["message"] = cases.error_words(c);
  return object;
}

json got_json(const case_result& r, const std::vector<std::string>& names) {
  json object = {{"outcome", outcome_name(r.got)}};
  // These two outcomes carry no variables to show, only a message.
  bool ran = r.got != outcome::not_run && r.got != outcome::memory_limit;
  // A halted run gets "values" even when it is an empty object; a run stopped early gets it only
  // when there are some.
  if (ran && (r.got == outcome::halted || !r.values.empty())) object["values"] = values_json(names, r.values);
  if (!r.message.empty()) object["message"] = printable(r.message);
  return object;
}

json case_json(const cases_file& cases, const grading_case& c, const case_result& r,
               const std::vector<std::string>& names) {
  return {{"line", c.line},
          {"case", cases.case_text(c)},
          {"inputs", pairs_json(cases, cases.inputs(c))},
          {"expected", expected_json(cases, c)},
          {"got", got_json(r, names)},
          {"steps", r.steps},
          {"passed", r.passed}};
}

// Indent -1 keeps the value on one line, and bytes that are not valid UTF-8 are replaced, where
// the default handler would throw.
std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

const char* compile_status_name(compile_status s) {
  switch (s) {
    case compile_status::ok: return "ok";
    case compile_status::errors: return "errors";
    case compile_status::unreadable: return "unreadable";
    case compile_status::cannot_run: return "cannot run";
    case compile_status::failed: return "failed";
  }
  return "";
}

void write_result_json(const std::string& source, const cases_file& cases, const source_answer& answer,
                       const report_sink& out) {
  // "passed" stands ahead of the cases, so the records are gone through once for the count before
  // the reader below starts on them.
  std::string text =
      cat("{\"source\":", dumped(printable(source)), ",\"compile\":", dumped(compile_status_name(answer.compile)),
          ",\"diagnostics\":", dumped(printable(answer.diagnostics)),
          ",\"passed\":", passed_cases(answer, cases.cases.size()), ",\"cases\":[");
  case_records records(answer);
  case_result r;
  for (std::size_t i = 0; i < cases.cases.size() && records.next(r); ++i) {
    // The comma goes before each case but the first, so it stays right when `text` was just sent
    // and cleared.
    text += cat(i > 0 ? "," : "", dumped(case_json(cases, cases.cases[i], r, answer.names)));
    if (text.size() >= (1 << 16)) {
      out(text);
      text.clear();
    }
  }
  out(text + "]}");
}
