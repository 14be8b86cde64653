// File access for kelc-floor: whole reads, a read-only mapping and
// complete writes, each ending the program with a message naming the file
// when it fails, as a bench tool reading only its own files can.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Prints "kelc-floor: WHAT: MESSAGE" and exits with status 1.
[[noreturn]] void fail(const char* what, const char* message);

// Prints "kelc-floor: WHAT: " and the reason of the last failed call, then
// exits with status 1.
[[noreturn]] void fail_errno(const char* what);

std::vector<unsigned char> read_whole(const char* path);

// The file mapped read-only for the rest of the run: no copy is made.
std::span<const unsigned char> map_whole(const char* path);

// Writes all of `bytes` to the descriptor.
void write_all(int fd, const void* bytes, std::size_t size);
