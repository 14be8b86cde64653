#include "assembly/code.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "assembly/recording.h"

code_block program_code;

// realloc moves a large block by remapping its pages, so growing it copies
// nothing and touches no new memory.
void grow_code(std::size_t size) {
  if (program_code.capacity - program_code.used >= size) return;
  std::size_t capacity = program_code.capacity == 0 ? std::size_t{1} << 16 : program_code.capacity;
  while (capacity - program_code.used < size) capacity *= 2;
  void* bigger = std::realloc(program_code.bytes, capacity);
  // The old block is still valid and still held by program_code, which changes only after this
  // check.
  if (bigger == nullptr) throw std::bad_alloc();
  program_code.bytes = static_cast<std::uint8_t*>(bigger);
  program_code.capacity = capacity;
}

std::uint8_t* code_open_gap(code_position at, std::size_t size) {
  if constexpr (recording_build) record_code_change(at, 0, size);
  grow_code(size);
  std::memmove(program_code.bytes + at + size, program_code.bytes + at, program_code.used - at);
  program_code.used += size;
  return program_code.bytes + at;
}

void code_truncate(code_position at) {
  if constexpr (recording_build) record_code_dropped(at);
  if constexpr (recording_build) record_code_change(at, program_code.used - at, 0);
  program_code.used = at;
}

void code_reset() {
  std::free(program_code.bytes);
  program_code = code_block{};
}
