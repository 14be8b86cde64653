/*
 * Writes straight to the output stream, so the order of calls here is the order of the text.
 */
#include "target/frame.h"

#include <string>

#include "target/output.h"

void write_program(std::int32_t variable_count, code procedures, code main_block) {
  output_write("\tCALL aGamma 1 " + std::to_string(variable_count) + "\n\tJMP 0\n");
  write_code(procedures);
  output_write("aGamma:\n");
  write_code(main_block);
  output_write("\tRET\n");
}
