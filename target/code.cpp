/*
 * Keeps one growing byte buffer that callers append to by reserving room, writing in place and
 * committing the length actually written. Positions are offsets from the start, so they outlive a
 * growth that moves the block, while pointers into it do not.
 */
#include "target/code.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One block, grown by doubling. realloc moves a large block by remapping
// its pages, so growing it copies nothing and touches no new memory.
struct code_block {
  std::uint8_t* bytes = nullptr;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

code_block block;

void make_room(std::size_t size) {
  if (block.capacity - block.used >= size) return;
  // With 60000 bytes used, a request for 10000 doubles the first 65536 to 131072.
  std::size_t capacity = block.capacity == 0 ? std::size_t{1} << 16 : block.capacity;
  while (capacity - block.used < size) capacity *= 2;
  void* bigger = std::realloc(block.bytes, capacity);
  // A failed realloc leaves the old block valid, and `block` has not been changed yet.
  if (bigger == nullptr) throw std::bad_alloc();
  block.bytes = static_cast<std::uint8_t*>(bigger);
  block.capacity = capacity;
}

}  // namespace

code_position code_end() { return block.used; }

std::uint8_t* code_reserve(std::size_t size) {
  make_room(size);
  return block.bytes + block.used;
}

void code_commit(std::size_t written) { block.used += written; }

std::uint8_t* code_at(code_position at) { return block.bytes + at; }

std::uint8_t* code_open_gap(code_position at, std::size_t size) {
  make_room(size);
  std::memmove(block.bytes + at + size, block.bytes + at, block.used - at);
  block.used += size;
  return block.bytes + at;
}

void code_truncate(code_position at) { block.used = at; }

void code_reset() {
  std::free(block.bytes);
  block = code_block{};
}
