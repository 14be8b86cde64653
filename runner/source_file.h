// The source kelrun compiles, read by kelrun before the compile, which
// reads it from memory: a name that is missing, a directory or a file
// that cannot be read is refused here, with the system's words.
//
// A regular file is read where it is, as often as needed. Anything else
// (standard input "-", a pipe, a named FIFO, a device) is read once, into
// memory, when the object is made: no temporary copy is made, so nothing is
// left behind however kelrun ends, and TMPDIR plays no part. Such a source
// may never end (a link to /dev/zero), so at most max_streamed bytes of it
// are read; one longer is refused as "File too large". A named FIFO is
// opened as the compilers open it: the open waits for a writer.
#pragma once

#include <cstdint>
#include <string>

class source_file {
 public:
  enum class accept { any, regular_only };

  // The most that is read of a source that is not a regular file.
  static constexpr std::uint64_t max_streamed = std::uint64_t{256} << 20;

  // `name` as given on the command line. With regular_only, anything but a
  // regular file is refused without being read or waited for.
  explicit source_file(const std::string& name, accept kind = accept::any);
  source_file(const source_file&) = delete;
  source_file& operator=(const source_file&) = delete;

  const std::string& shown() const { return shown_; }  // the name, or "<stdin>"
  // The file to compile: the name given. Only meaningful for a regular
  // file; the text of any other source is held here (read_into).
  const std::string& path() const { return path_; }
  // Why it cannot be compiled, as the system says it ("Is a directory");
  // empty when it can.
  const std::string& problem() const { return problem_; }

  // Puts the whole source into `text` (a source held in memory is handed
  // over, once); false, with "kelrun: NAME: why" on standard error, when it
  // cannot be compiled or read.
  bool read_into(std::string& text);

 private:
  void hold(int fd, bool bounded);

  std::string shown_;
  std::string path_;
  std::string problem_;
  std::string text_;  // the source, when it is not a regular file
  bool held_ = false;
};
