// kelfmt: lays out kel sources in the one style (format.h). Each source
// is read whole, formatted, and then shown, compared, or written back.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kelfmt/format.h"
#include "kelfmt/line_diff.h"
#include "kelfmt/source_text.h"
#include "runner/printable.h"

namespace {

constexpr int status_ok = 0;
constexpr int status_failed = 1;  // a source not formatted (--check), refused or not read or written
constexpr int status_usage = 2;

constexpr const char* usage_line = "usage: kelfmt [-w] [--check] [--diff] [FILE | -]...\n";

// With none of the three flags set, the formatted text goes to standard output. After read_options
// succeeds, files holds at least one name.
struct options {
  bool write = false;
  bool check = false;
  bool diff = false;
  std::vector<std::string> files;
};

void put(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

// For messages and diff headers only; files are opened by the name as given.
std::string shown(const std::string& name) { return name == "-" ? "<stdin>" : printable_name(name); }

void help() {
  put(stdout, usage_line);
  put(stdout,
      "Lays out kel sources in one style; with no FILE, or FILE -, standard input.\n"
      "  -w       write the result over each FILE that changes\n"
      "  --check  list the sources that are not laid out so, and exit 1 if any\n"
      "  --diff   show the change as a unified diff\n"
      "  --help, --version\n"
      "A source with a lexical or syntax error is left as it is: the compiler's\n"
      "messages are shown and kelfmt exits 1.\n");
}

// Options end at the first operand: what follows a source is a source.
bool read_options(int argc, char** argv, options& o, int& status) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    // Consumed here, so that a file whose name begins with a dash can follow it.
    if (a == "--") {
      ++i;
      break;
    }
    // A lone dash is an operand, and so is an empty argument; testing for empty first keeps a[0]
    // in range.
    if (a == "-" || a.empty() || a[0] != '-') break;
    if (a == "-w") {
      o.write = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--diff") {
      o.diff = true;
    } else if (a == "--help") {
      help();
      // False means that the program ends now with this status, which for help and version is
      // success.
      status = status_ok;
      return false;
    } else if (a == "--version") {
      put(stdout, "kelfmt " KELC_VERSION "\n");
      status = status_ok;
      return false;
    } else {
      put(stderr, "kelfmt: unknown option " + printable_name(a) + "\n" + usage_line);
      status = status_usage;
      return false;
    }
  }
  // Taken as they stand: in kelfmt a.kel -w, the -w is a file name.
  for (; i < argc; ++i) o.files.push_back(argv[i]);
  if (o.files.empty()) o.files.push_back("-");
  return true;
}

// Formats one source as the options say; false if it failed.
bool format_one(const options& o, const std::string& name, bool& unformatted) {
  std::string source, why;
  if (!read_source(name, source, why)) {
    put(stderr, "kelfmt: " + shown(name) + ": " + why + "\n");
    return false;
  }
  format_outcome result = format_source(source);
  if (!result.formatted) {
    put(stderr, "kelfmt: " + shown(name) + ": not formatted: a lexical or syntax error:\n");
    put(stderr, result.messages);
    return false;
  }
  bool changed = result.text != source;
  // Only ever set, so it gathers over all sources; main decides what it means for the exit status.
  if (changed) unformatted = true;
  if (o.check && changed) put(stdout, shown(name) + "\n");
  if (o.diff && changed) put(stdout, unified_diff(source, result.text, shown(name) + ".orig", shown(name)));
  // Standard input has no file to replace, so -w prints the result, unless --check or --diff is
  // already using standard output.
  if (o.write && name == "-" && !o.check && !o.diff) put(stdout, result.text);
  // An unchanged file is not rewritten. --check and --diff do not prevent the write: with them, -w
  // both reports and replaces.
  if (o.write && name != "-" && changed && !replace_source(name, result.text, why)) {
    put(stderr, "kelfmt: " + shown(name) + ": not written: " + why + "\n");
    return false;
  }
  // Printed even when nothing changed, so that the output is always the complete source.
  if (!o.write && !o.check && !o.diff) put(stdout, result.text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  int status = status_ok;
  if (!read_options(argc, argv, o, status)) return status;
  bool unformatted = false;
  for (const std::string& name : o.files) {
    // One failed source does not stop the others, but the failure stays in the status.
    if (!format_one(o, name, unformatted)) status = status_failed;
    // Flushed after each source, so that a failed output stops the run before further files are
    // handled, and possibly rewritten.
    if (std::fflush(stdout) != 0) {
      put(stderr, "kelfmt: the output could not be written\n");
      return status_failed;
    }
  }
  // Differences alone fail only under --check; with -w or --diff, a changed source still exits 0.
  if (o.check && unformatted) status = status_failed;
  return status;
}
