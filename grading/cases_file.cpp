/*
 * Turns the text of a CASES file into a cases_file, and a parsed case back into a line. Text
 * enters through read(), which cuts it into lines; read_line() hands a case to read_case(), whose
 * helpers append pairs, names and words to shared pools that the case refers to by index. A helper
 * returns a problem as a message, and the first one is stored with its line number, after which
 * further lines are ignored. finish() comes last: it reads a final line without a line feed and
 * moves the result out.
 */
#include "grading/cases_file.h"

#include <unordered_set>

#include "kelvm/run_options.h"
#include "kelvm/text.h"
#include "runner/kelrun_message.h"

namespace {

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

std::string_view cut_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

const char* outcome_name(outcome o) {
  switch (o) {
    case outcome::halted: return "halted";
    case outcome::runtime_error: return "runtime error";
    case outcome::step_limit: return "step limit";
    case outcome::not_run: return "not run";
    case outcome::memory_limit: return "memory limit";
  }
  return "";
}

std::string cases_file::case_text(const grading_case& c) const {
  auto text_of = [&](pair_range pairs) {
    std::string text;
    for (const case_pair& p : pairs) text += cat(text.empty() ? "" : " ", name(p), "=", p.value);
    return text;
  };
  std::string inputs = text_of(this->inputs(c));
  // Only a case expected to halt lists results; any other is spelled by its outcome name, as in
  // "a=1 b=0 -> runtime error division by zero".
  std::string expected = c.expected == outcome::halted ? text_of(results(c)) : outcome_name(c.expected);
  if (c.words != 0) expected += cat(" ", error_words(c));
  return cat(inputs, inputs.empty() ? "" : " ", "-> ", expected);
}

std::uint32_t cases_reader::name_number(std::string_view name) {
  // A new name gets the current size of names as its number, which is the index it is then stored
  // at, so map and vector must grow together: a, b, a give 0, 1, 0.
  auto [at, added] = numbers_.try_emplace(std::string(name), static_cast<std::uint32_t>(file_.names.size()));
  if (added) file_.names.emplace_back(name);
  return at->second;
}

// pairs: { NAME=VALUE }, each name once; appended to the file's pairs. ""
// when all are good. The names seen are kept in a set, so that a line of
// N pairs costs time linear in N.
std::string cases_reader::read_pairs(std::string_view text, std::uint32_t& count) {
  // The set is new for each call, so a name may stand on both sides of the arrow but not twice on
  // one side. Text without words passes and leaves count alone, which allows a case without
  // inputs.
  std::unordered_set<std::string_view> seen;
  for (std::string_view word : words_of(text)) {
    std::size_t eq = word.find('=');
    if (eq == std::string_view::npos || !is_name(word.substr(0, eq)))
      return message_text(kelrun_message::cases_not_a_pair, word);
    std::string_view name = word.substr(0, eq);
    std::int64_t value = 0;
    if (!parse_value(word.substr(eq + 1), value))
      return message_text(kelrun_message::cases_not_a_value, word.substr(eq + 1), name);
    if (!seen.insert(name).second) return message_text(kelrun_message::cases_given_twice, name);
    file_.pairs.push_back({name_number(name), value});
    ++count;
  }
  return "";
}

// expected: { NAME=VALUE }+ | "runtime error" [WORDS] | "step limit"
std::string cases_reader::read_expected(std::string_view text, grading_case& c) {
  std::vector<std::string_view> words = words_of(text);
  if (words.empty()) return message_text(kelrun_message::cases_nothing_expected);
  if (words.size() >= 2 && words[0] == "runtime" && words[1] == "error") {
    c.expected = outcome::runtime_error;
    std::string named;
    for (std::size_t i = 2; i < words.size(); ++i) named += cat(i > 2 ? " " : "", words[i]);
    if (named.empty()) return "";
    // Compared with the latest entry only: a run of cases naming the same error shares one entry,
    // while a repeat after another error gets its own.
    if (named != file_.words.back()) file_.words.push_back(std::move(named));
    c.words = static_cast<std::uint32_t>(file_.words.size() - 1);
    return "";
  }
  if (words.size() == 2 && words[0] == "step" && words[1] == "limit") {
    c.expected = outcome::step_limit;
    return "";
  }
  // Whatever matches neither form above must be pairs, so "step limit 5" is refused at "step".
  return read_pairs(text, c.results);
}

// case: inputs "->" expected
std::string cases_reader::read_case(std::string_view text) {
  std::size_t arrow = text.find("->");
  if (arrow == std::string_view::npos) return message_text(kelrun_message::cases_no_arrow);
  std::string_view rest = text.substr(arrow + 2);
  if (rest.find("->") != std::string_view::npos) return message_text(kelrun_message::cases_two_arrows);
  grading_case c;
  c.line = number_;
  c.steps = static_cast<std::uint32_t>(file_.step_limits.size() - 1);
  // The pairs start where the pool ends now, and the inputs must be read before the results, since
  // results() looks for them at first + inputs. If "a=1071 b=462 -> g=21" is the first case, it
  // has first 0, inputs 2 and results 1, and the next case starts at 3.
  c.first = static_cast<std::uint32_t>(file_.pairs.size());
  std::string problem = read_pairs(text.substr(0, arrow), c.inputs);
  if (problem.empty()) problem = read_expected(rest, c);
  if (!problem.empty()) return problem;
  file_.cases.push_back(c);
  return "";
}

bool runtime_error_named(std::string_view message, std::string_view words) {
  if (message == words) return true;
  // Requiring ": " right after the words keeps a mere prefix from matching: "MULT" does not name
  // "MULT overflows: 4 * 2", but "MULT overflows" does.
  return message.starts_with(words) && message.substr(words.size()).starts_with(": ");
}

// line: blank | "max-steps" N | case    (after its comment is cut off)
bool cases_reader::read_line(std::string_view line) {
  if (file_.error) return false;
  ++number_;
  if (number_ == 1 && line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());
  line = cut_blanks(line.substr(0, line.find('#')));
  if (line.empty()) return true;
  std::string problem;
  // The keyword has nine characters, so line[9] is the one after it; the size test comes first to
  // keep that index in range.
  if (line.starts_with("max-steps") && (line.size() == 9 || is_blank(line[9]))) {
    std::vector<std::string_view> words = words_of(line);
    if (words.size() != 2) problem = message_text(kelrun_message::cases_max_steps_words);
    std::string error;
    std::uint64_t steps = 0;
    if (problem.empty() && !parse_count("max-steps", words[1], steps, error)) problem = error;
    if (problem.empty()) file_.step_limits.push_back(steps);
  } else {
    problem = read_case(line);
  }
  if (!problem.empty()) file_.error = cases_error{number_, problem};
  return !file_.error;
}

bool cases_reader::read(std::string_view piece) {
  while (!file_.error && !piece.empty()) {
    std::size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      partial_.append(piece);
      return true;
    }
    // A line that lies whole in one piece is read in place; only one split across pieces is joined
    // in partial_, as "a=1 -" and then "> b=2".
    if (partial_.empty()) {
      read_line(piece.substr(0, end));
    } else {
      partial_.append(piece.substr(0, end));
      read_line(partial_);
      partial_.clear();
    }
    piece.remove_prefix(end + 1);
  }
  return !file_.error;
}

cases_file cases_reader::finish() {
  if (!partial_.empty()) {
    read_line(partial_);
    partial_.clear();
  }
  if (!file_.error && file_.cases.empty()) file_.error = cases_error{0, message_text(kelrun_message::cases_no_cases)};
  // What the file's growth left spare is given back.
  file_.cases.shrink_to_fit();
  file_.pairs.shrink_to_fit();
  return std::move(file_);
}

cases_file parse_cases(std::string_view text, std::uint64_t max_steps) {
  cases_reader reader(max_steps);
  reader.read(text);
  return reader.finish();
}
