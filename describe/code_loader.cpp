/*
 * Gives the builder's result, or nullopt if no reader call arrived.
 */
#include "describe/code_loader.h"

std::optional<load_result> code_loader::finish() {
  if (!read_) return std::nullopt;
  return builder_.finish();
}
