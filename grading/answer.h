// How a source's child hands its results to kelrun --test: a short header
// (the compile, the names of the variables, the compiler's messages as it
// wrote them), then a record of a few bytes for each case as it is run.
// Nothing is kept in the child; kelrun keeps the records, a few tens of
// bytes a case, and reads them one at a time for its reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "grading/source_result.h"

// The header of an answer, with the compiler's messages `messages` (cut:
// it wrote more); `answer.diagnostics` and `answer.records` are left out.
std::string answer_header(const source_answer& answer, std::string_view messages, bool cut);

// The answer, without names, of a source that is not compiled after all
// (its compile takes too long), made before it is known which messages
// come with it, so that a signal handler can write it.
class prepared_answer {
 public:
  explicit prepared_answer(const source_answer& answer);
  // Writes the answer with `size` bytes of messages; false when a write
  // failed. Safe in a signal handler: it allocates nothing.
  bool write(int fd, const char* messages, std::size_t size, bool cut) const noexcept;

 private:
  std::string before_;  // up to the messages' size
  std::string after_;   // the record of every case
};

// The record of one case.
std::string case_record(const case_result& result);

// The answer back from a child's text, its messages made printable and
// marked where they were cut; nothing when the text is not a whole answer
// for `cases` cases (a child that broke off).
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
