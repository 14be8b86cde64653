// Where the choices the language leaves open show in the reference's
// program text, line by line, so that a difference is put down to one of
// them only where it is: a change elsewhere (a label, a missing line, a
// wrong operand) is a fault even in a program that touches one.
//
// The two that show in the text: what a construct contributes whose name
// is refused (this compiler: nothing, and a refused assignment drops its
// expression's code; another may keep the name's text, which then runs
// into the line that follows, or write a line of its own there), and a
// number beyond 2147483647 (its LIT line). A byte of 128 to 255 is not
// among them: it may change how all that follows it scans.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "describe/compile_listener.h"
#include "describe/describe.h"

// Hears a compile for its open points: the numbers the scanner delivers,
// and where in the code each refused construct's code would have been.
class open_point_listener : public compile_listener {
 public:
  explicit open_point_listener(std::string_view source) : source_(source) {}
  void read(int code, source_range place) override;
  void diagnostic(std::string_view text, const ::diagnostic& made) override;
  void code_changed(code_position at, std::size_t removed, std::size_t inserted) override;
  void finished(int status) override;

  struct number_token {
    std::uint64_t begin = 0;
    bool wide = false;  // its digits go beyond 2147483647
  };
  bool wide = false;                          // some number is
  std::vector<number_token> numbers;          // in the order scanned
  std::vector<std::uint32_t> refused_places;  // once finished: each as the number of code lines before it, ascending

 private:
  std::string_view source_;
  std::vector<code_position> places_;  // in the code, kept up with its changes
};

// The starts (byte offsets, ascending) of the lines of `compiled.text`
// that an open point made or that a refused construct's place is just
// before.
std::vector<std::uint64_t> open_lines(const described_program& compiled, const open_point_listener& heard);

// Whether every line change from `expected` to `got` lies at one of
// `lines` (starts of lines of `expected`): it replaces or removes such a
// line, or inserts just before one.
bool changes_only_at(std::string_view expected, std::string_view got, const std::vector<std::uint64_t>& lines);
