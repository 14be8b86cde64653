// The CASES file of kelrun --test: what a source must compute, one case a
// line.
//
//   # gcd: inputs -> expected
//   a=1071 b=462 -> g=21
//   a=7 b=7 -> runtime error
//   a=1 b=0 -> runtime error division by zero
//   max-steps 100000
//   a=1 b=1 -> step limit
//
// Left of "->" the inputs, NAME=VALUE as kelrun takes them (none is
// allowed); right of it the results expected, NAME=VALUE (only the names
// listed are checked), or "runtime error", or "runtime error WORDS" (the
// runtime error whose message is WORDS, or begins with WORDS and ": ", as
// "MULT overflows" for "MULT overflows: 4611686018427387904 * 2"), or "step
// limit". "max-steps N" sets the step limit of the cases after it. '#'
// starts a comment to the end of its line; blank lines are ignored, and so
// is a UTF-8 byte-order mark that starts the file (editors on Windows
// write one; it cannot be meant as part of a case).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct named_value {
  std::string name;
  std::int64_t value = 0;
  bool operator==(const named_value&) const = default;
};

// How a run ends, or that it was not run. memory_limit: the run needed
// more than the memory of the source's test (--max-memory); a case cannot
// expect it.
enum class outcome : std::uint8_t { halted, runtime_error, step_limit, not_run, memory_limit };

// A NAME=VALUE of a case; the name is an index in cases_file::names, so
// that a file of a million cases keeps each name once.
struct case_pair {
  std::uint32_t name = 0;
  std::int64_t value = 0;
};

// A case: its pairs are in cases_file::pairs, the inputs and then the
// results expected. A few tens of bytes a case, with its pairs.
struct grading_case {
  std::uint32_t line = 0;              // in the CASES file, from 1
  outcome expected = outcome::halted;  // halted, runtime_error or step_limit
  std::uint32_t words = 0;             // runtime error: the one expected, in cases_file::words; 0: any
  std::uint32_t first = 0;             // its first pair
  std::uint32_t inputs = 0, results = 0;
  std::uint32_t steps = 0;  // its step limit, in cases_file::step_limits
};

// "halted", "runtime error", "step limit", "not run", "memory limit".
const char* outcome_name(outcome o);

// Whether a runtime error's message is the one `words` names: the whole
// message, or its part before the first ": " (what went wrong, without
// the values it went wrong on).
bool runtime_error_named(std::string_view message, std::string_view words);

struct cases_error {
  std::uint32_t line = 0;  // 0: the file as a whole
  std::string message;
};

// The cases and their pairs are kept in deques: a file of a million cases
// grows them without the moment a vector has, when it holds its old and
// its new array at once.
struct pair_range {
  std::deque<case_pair>::const_iterator first, last;
  auto begin() const { return first; }
  auto end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
  const case_pair& operator[](std::size_t i) const { return first[static_cast<std::ptrdiff_t>(i)]; }
};

struct cases_file {
  std::deque<grading_case> cases;
  std::deque<case_pair> pairs;
  std::vector<std::string> names;          // each name of the file once
  std::vector<std::string> words = {""};   // the runtime errors named; [0]: none
  std::vector<std::uint64_t> step_limits;  // the limits the file sets, in order
  std::optional<cases_error> error;        // the first line at fault

  pair_range inputs(const grading_case& c) const {
    auto first = pairs.begin() + c.first;
    return {first, first + c.inputs};
  }
  pair_range results(const grading_case& c) const {
    auto first = pairs.begin() + c.first + c.inputs;
    return {first, first + c.results};
  }
  const std::string& name(const case_pair& p) const { return names[p.name]; }
  const std::string& error_words(const grading_case& c) const { return words[c.words]; }
  std::uint64_t max_steps(const grading_case& c) const { return step_limits[c.steps]; }
  // The case as a line of the file, with single blanks: "a=1 b=2 -> g=1".
  std::string case_text(const grading_case& c) const;
};

// Reads a CASES text as it arrives, piece by piece, so that a line at
// fault is reported as soon as it has been read, even from a file that
// does not end. Time and memory are linear in the text.
class cases_reader {
 public:
  // `max_steps` is the step limit of the cases before the first max-steps
  // line.
  explicit cases_reader(std::uint64_t max_steps) { file_.step_limits.push_back(max_steps); }

  // The next piece of the text; false once a line is at fault (then
  // finish() says which).
  bool read(std::string_view piece);
  // The text has ended: its last line is read; a text without a case is an
  // error.
  cases_file finish();

 private:
  bool read_line(std::string_view line);
  std::string read_case(std::string_view text);
  std::string read_pairs(std::string_view text, std::uint32_t& count);
  std::string read_expected(std::string_view text, grading_case& c);
  std::uint32_t name_number(std::string_view name);

  std::uint32_t number_ = 0;                                // lines read
  std::string partial_;                                     // the start of a line not yet ended
  std::unordered_map<std::string, std::uint32_t> numbers_;  // of the names
  cases_file file_;
};

// Reads a whole CASES text (cases_reader).
cases_file parse_cases(std::string_view text, std::uint64_t max_steps);
