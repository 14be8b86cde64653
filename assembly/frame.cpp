#include "assembly/frame.h"

#include <string>

#include "assembly/output.h"

void write_program(std::int32_t variable_count, code_position procedures, code_position main_block, code_position end,
                   text_source texts) {
  output_write("\tCALL aGamma 1 " + std::to_string(variable_count) + "\n\tJMP 0\n");
  write_instructions(procedures, main_block, texts);
  output_write("aGamma:\n");
  write_instructions(main_block, end, texts);
  output_write("\tRET\n");
}
