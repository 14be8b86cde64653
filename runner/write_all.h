// Writes every byte to a descriptor, through short writes and interrupted
// calls: the pipes between kelrun and its children carry whole answers.
#pragma once

#include <cstddef>

// False when a write fails; errno says why.
bool write_all(int fd, const char* data, std::size_t size);
