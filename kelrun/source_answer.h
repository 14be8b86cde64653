// How a source's child hands its results to kelrun --test: a short header
// (the compile, the names of the variables, the compiler's messages), then
// a record of a few bytes for each case as it is run. Nothing is kept in
// the child; kelrun keeps the records, a few tens of bytes a case, and
// reads them one at a time for its reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kelrun/test_result.h"

// The header of an answer; `answer.records` is left out.
std::string answer_header(const source_answer& answer);

// The record of one case.
std::string case_record(const case_result& result);

// The answer back from a child's text; nothing when the text is not a
// whole answer for `cases` cases (a child that broke off).
std::optional<source_answer> read_answer(std::string text, std::size_t cases);

// The records of an answer, one case at a time.
class case_records {
 public:
  explicit case_records(const source_answer& answer) : answer_(answer), rest_(answer.records) {}
  // The next case's result; false after the last.
  bool next(case_result& result);

 private:
  const source_answer& answer_;
  std::string_view rest_;
};
