// A source as kelfmt reads it, and writes it back with -w.
#pragma once

#include <cstdint>
#include <string>

// The most that is read of one source: a link to /dev/zero must not grow
// the process without bound.
constexpr std::uint64_t max_source_size = std::uint64_t{256} << 20;

// Reads the file `name` ("-": standard input) whole into `text`; on
// failure, false with `why` in the system's words.
bool read_source(const std::string& name, std::string& text, std::string& why);

// Replaces the regular file `name` by `text`: a new file beside it, with
// its permissions, written whole and synced, then renamed over it (through
// a symbolic link, over the file it names), so that a failure at any
// point leaves the old file as it was. False, with `why`, on failure.
bool replace_source(const std::string& name, const std::string& text, std::string& why);
