// The reports kelrun writes (--junit, --map): a report is written whole
// to a new file beside it and then renamed over the old one, so that a
// write that fails half-way (a full disk, a file-size limit, a signal)
// leaves the old report as it was and no cut one. A report to a device or
// a pipe (/dev/stdout) is written to it directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Writes `text` to `path`; false, with errno saying why, when it could not.
bool replace_file(const std::string& path, std::string_view text);

// The same for a report made in pieces: `write` hands each piece to the
// function it is given, which writes it and says whether it could; false
// from either stops the writing and leaves the old file as it was.
using piece_writer = std::function<bool(std::string_view piece)>;
bool replace_file(const std::string& path, const std::function<bool(const piece_writer&)>& write);

// Whether the two names name one existing file (the same device and
// inode): a report must not be written over a file kelrun reads.
bool same_file(const std::string& a, const std::string& b);
