/*
 * Parses a CASES text into test cases and turns a case back into text. Control descends from the
 * whole text to a line, then to a case, its two sides and their NAME=VALUE pairs. Each reader
 * returns a problem message, empty on success, and parse_cases stops at the first problem and
 * attaches the line number. The step limit is passed down by reference, so a max-steps line
 * changes it for the lines that follow.
 */
#include "kelrun/cases_file.h"

#include "kelvm/run_options.h"
#include "kelvm/run_session.h"
#include "kelvm/text.h"

namespace {

// Carriage return counts as blank, so lines ending in CR LF parse like those ending in LF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    // Blanks at the end of the text leave i equal to start; the test keeps them from adding an
    // empty word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// A name as the compilers take it: a letter, then letters and digits.
bool is_name(std::string_view text) {
  if (text.empty() || !is_letter(text[0])) return false;
  for (char c : text)
    if (!is_letter(c) && !is_digit(c)) return false;
  return true;
}

// pairs: { NAME=VALUE }, each name once. "" when all are good.
std::string read_pairs(const std::vector<std::string_view>& words, std::vector<named_value>& pairs) {
  for (std::string_view word : words) {
    // The first '=' splits the word, so any later one falls into the value. "=5" has an empty
    // name, which is_name rejects.
    std::size_t eq = word.find('=');
    if (eq == std::string_view::npos || !is_name(word.substr(0, eq))) return cat("'", word, "' is not NAME=VALUE");
    named_value pair{std::string(word.substr(0, eq)), 0};
    if (!parse_value(word.substr(eq + 1), pair.value))
      return not_a_value(cat("'", word.substr(eq + 1), "' for ", pair.name));
    for (const named_value& earlier : pairs)
      if (earlier.name == pair.name) return cat(pair.name, " is given twice");
    pairs.push_back(pair);
  }
  return "";
}

std::string pairs_text(const std::vector<named_value>& pairs) {
  std::string text;
  for (const named_value& p : pairs) text += cat(text.empty() ? "" : " ", p.name, "=", p.value);
  return text;
}

// expected: { NAME=VALUE }+ | "runtime error" | "step limit"
std::string read_expected(std::string_view text, test_case& c) {
  std::vector<std::string_view> words = words_of(text);
  if (words.empty()) return "nothing expected after '->'";
  if (words.size() == 2 && words[0] == "runtime" && words[1] == "error") {
    c.expected = outcome::runtime_error;
    return "";
  }
  if (words.size() == 2 && words[0] == "step" && words[1] == "limit") {
    c.expected = outcome::step_limit;
    return "";
  }
  // The expected outcome keeps its default, halted, and the pairs become the results to check.
  return read_pairs(words, c.results);
}

// case: inputs "->" expected
std::string read_case(std::string_view text, test_case& c) {
  std::size_t arrow = text.find("->");
  if (arrow == std::string_view::npos) return "no '->': a case is INPUTS -> EXPECTED";
  // The arrow needs no blanks around it: "a=1->g=-2" splits into "a=1" and "g=-2".
  std::string_view rest = text.substr(arrow + 2);
  if (rest.find("->") != std::string_view::npos) return "more than one '->'";
  // With nothing left of the arrow there are no words, so read_pairs succeeds and the inputs stay
  // empty.
  if (std::string problem = read_pairs(words_of(text.substr(0, arrow)), c.inputs); !problem.empty()) return problem;
  return read_expected(rest, c);
}

// line: blank | "max-steps" N | case    (after its comment is cut off)
std::string read_line(std::string_view text, std::uint64_t& max_steps, cases_file& file, std::uint32_t number) {
  std::vector<std::string_view> words = words_of(text);
  if (words.empty()) return "";
  // Tested before the case syntax, since a max-steps line has no arrow and adds no case.
  if (words[0] == "max-steps") {
    if (words.size() != 2) return "max-steps takes one number";
    std::string error;
    return parse_count("max-steps", words[1], max_steps, error) ? "" : error;
  }
  test_case c;
  c.line = number;
  // Each case takes a copy of the limit in force, so a later max-steps line leaves it unchanged.
  c.max_steps = max_steps;
  std::string problem = read_case(text, c);
  if (problem.empty()) file.cases.push_back(std::move(c));
  return problem;
}

}  // namespace

const char* outcome_name(outcome o) {
  switch (o) {
    case outcome::halted: return "halted";
    case outcome::runtime_error: return "runtime error";
    case outcome::step_limit: return "step limit";
    case outcome::not_run: return "not run";
  }
  return "";
}

std::string case_text(const test_case& c) {
  std::string inputs = pairs_text(c.inputs);
  std::string expected = c.expected == outcome::halted ? pairs_text(c.results) : outcome_name(c.expected);
  return cat(inputs, inputs.empty() ? "" : " ", "-> ", expected);
}

cases_file parse_cases(std::string_view text, std::uint64_t max_steps) {
  cases_file file;
  std::uint32_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Steps over the line feed. On a last line without one, start becomes size + 1, which also
    // ends the loop.
    start = end + 1;
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (std::string problem = read_line(line, max_steps, file, number); !problem.empty()) {
      // Cases read before the faulty line remain in the result beside the error.
      file.error = cases_error{number, problem};
      return file;
    }
  }
  if (file.cases.empty()) file.error = cases_error{0, "no cases"};
  return file;
}
