// The text of the code as the compile goes on, made by the compilers' own
// writer: the records are written to a text of their own, between the
// compile's writes to its program text (the recording build writes the
// output to memory, assembly/output.h).
#pragma once

#include <string>
#include <vector>

#include "assembly/code.h"

class code_text {
 public:
  // The lines the compile has written to its program text since the last
  // call.
  std::vector<std::string> take_written();
  // The lines of the records [from, to), without their leading tab.
  std::vector<std::string> lines(code_position from, code_position to);

 private:
  std::size_t taken_ = 0;  // the program text's bytes read so far
};
