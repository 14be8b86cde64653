// The source kelrun compiles, checked before the compile: a compiler that
// cannot open its file reads standard input instead, and one given a
// directory stops with the scanner's fatal text. kelrun reads a source
// twice (the compile, then the header's names), so a source that is not a
// regular file, standard input ("-") or a pipe, is copied to a temporary
// file first.
#pragma once

#include <string>

class source_file {
 public:
  enum class accept { any, regular_only };

  // `name` as given on the command line. With regular_only, anything but a
  // regular file is refused without being read (a device may never end).
  explicit source_file(const std::string& name, accept kind = accept::any);
  ~source_file();
  source_file(const source_file&) = delete;
  source_file& operator=(const source_file&) = delete;

  const std::string& shown() const { return shown_; }  // the name, or "<stdin>"
  const std::string& path() const { return path_; }    // the file to compile
  // Why it cannot be compiled, as the system says it ("Is a directory");
  // empty when it can.
  const std::string& problem() const { return problem_; }

  // Reads the whole source into `text`; false, with "kelrun: NAME: why" on
  // standard error, when it cannot be compiled or read.
  bool read_into(std::string& text) const;

 private:
  void copy_from(int fd);

  std::string shown_;
  std::string path_;
  std::string problem_;
  bool temporary_ = false;
};
