/*
 * Turns a source's test result into one line of JSON and reads such a line back. Writing pairs
 * each case with its result by index and spells both the expected and the got outcome through
 * outcome_json. Reading takes only the compile status, the diagnostics and, for each case, what it
 * got, its steps and whether it passed; the cases themselves stay the caller's, and only their
 * number is compared.
 */
#include "kelrun/result_json.h"

#include <nlohmann/json.hpp>

#include "kelrun/printable.h"

using json = nlohmann::ordered_json;

namespace {

// The names are distinct (a CASES line gives each once, a program declares
// each once): they are appended without the look-up of operator[], which
// costs the length of the object in an ordered object.
json values_json(const std::vector<named_value>& values) {
  json object = json::object();
  // An ordered object keeps its members in a vector of pairs; this reference reaches that vector
  // inside `object`, so the appends below fill the object itself.
  auto& members = static_cast<json::object_t::Container&>(object.get_ref<json::object_t&>());
  members.reserve(values.size());
  for (const named_value& v : values) members.emplace_back(v.name, v.value);
  return object;
}

json outcome_json(outcome o, const std::vector<named_value>& values, const std::string& message) {
  json object = {{"outcome", outcome_name(o)}};
  // A halted case has "values" even when there are none, while a runtime error or the step limit
  // has them only when some were given. The two outcomes excluded here never show values.
  bool ran = o != outcome::not_run && o != outcome::memory_limit;
  if (ran && (o == outcome::halted || !values.empty())) object["values"] = values_json(values);
  if (!message.empty()) object["message"] = printable(message);
  return object;
}

json case_json(const test_case& c, const case_result& r) {
  return {{"line", c.line},
          {"case", case_text(c)},
          {"inputs", values_json(c.inputs)},
          {"expected", outcome_json(c.expected, c.results, "")},
          {"got", outcome_json(r.got, r.values, r.message)},
          {"steps", r.steps},
          {"passed", r.passed}};
}

// Tries each outcome's written name, so that writer and reader share one spelling; an outcome left
// out of this list could be written but not read back.
std::optional<outcome> outcome_named(const std::string& name) {
  for (outcome o :
       {outcome::halted, outcome::runtime_error, outcome::step_limit, outcome::not_run, outcome::memory_limit})
    if (name == outcome_name(o)) return o;
  return std::nullopt;
}

std::optional<compile_status> compile_status_named(const std::string& name) {
  for (compile_status s : {compile_status::ok, compile_status::errors, compile_status::unreadable,
                           compile_status::cannot_run, compile_status::failed})
    if (name == compile_status_name(s)) return s;
  return std::nullopt;
}

// The child's answer is read into a json of sorted objects: reading an
// ordered one costs the square of its members.
using answer_json = nlohmann::json;

case_result case_from_json(const answer_json& object) {
  const json& got = object.at("got");
  case_result r;
  // An unknown name makes value() throw, as at() does for a missing member; result_from_json
  // catches both and returns nothing.
  r.got = outcome_named(got.at("outcome").get<std::string>()).value();
  // Sorted objects give the values back in name order: written as g, a, b they return as a, b, g.
  if (got.contains("values"))
    for (const auto& [name, value] : got.at("values").items()) r.values.push_back({name, value.get<std::int64_t>()});
  r.message = got.value("message", "");
  r.steps = object.at("steps").get<std::uint64_t>();
  r.passed = object.at("passed").get<bool>();
  return r;
}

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

std::string result_json(const std::string& source, const std::vector<test_case>& cases, const source_result& result) {
  json list = json::array();
  std::size_t passed = 0;
  for (std::size_t i = 0; i < cases.size() && i < result.cases.size(); ++i) {
    list.push_back(case_json(cases[i], result.cases[i]));
    // A bool adds 1 or 0, so two passes among three cases count 2.
    passed += result.cases[i].passed;
  }
  json object = {{"source", printable(source)},
                 {"compile", compile_status_name(result.compile)},
                 {"diagnostics", printable(result.diagnostics)},
                 {"passed", passed},
                 {"cases", list}};
  // The indent of -1 keeps the object on one line, and `replace` puts U+FFFD for bytes that are
  // not valid UTF-8, where the default would throw.
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<source_result> result_from_json(const std::string& text, const std::vector<test_case>& cases) {
  try {
    answer_json object = answer_json::parse(text);
    source_result result;
    result.compile = compile_status_named(object.at("compile").get<std::string>()).value();
    result.diagnostics = object.at("diagnostics").get<std::string>();
    for (const answer_json& c : object.at("cases")) result.cases.push_back(case_from_json(c));
    // Callers can then pair results and cases by index without running past either list.
    if (result.cases.size() != cases.size()) return std::nullopt;
    return result;
  } catch (const std::exception&) {
    // A child that broke off mid-answer: the caller reports the source as failed.
    return std::nullopt;
  }
}
