/*
 * Turns the arguments into check_options in one pass from left to right: options up to the first
 * argument that is not one, then operands up to "--", then the command. The methods share one
 * error text, and the loops stop as soon as it is set. Rules that concern several options together
 * are tested last, once all are read. After an error the options may be half filled, so a caller
 * must look at the error first.
 */
#include "kelcheck/options.h"

#include <unistd.h>

#include <charconv>
#include <string_view>

#include "describe/describe.h"

// A const at namespace scope would be local to this file; the extern declaration in options.h is
// what lets main.cpp use it.
const char usage_text[] =
    "usage: kelcheck [--as kelc|kelc-proc|kelc-basic] [-n COUNT] [--seed S] [-j JOBS] [--timeout SEC]\n"
    "                [--strict] [--save DIR] [--json FILE] [--junit FILE] [--gradescope FILE] [--no-shrink]\n"
    "                [--visibility WHEN] [SOURCE.kel | FOLDER]... -- COMMAND [ARG...]\n"
    "       kelcheck [options] --class FOLDER [SOURCE.kel | FOLDER]...\n";

namespace {

// The whole text must be the number: "12x", "" and " 5" fail, as does a value too large for the
// type. out is written only on success, so a default survives a bad value.
template <typename Number>
bool read_number(std::string_view text, Number low, Number high, Number& out) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// sysconf gives -1 when it cannot tell; one job is used then.
unsigned processors() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1;
}

// Reads the options one at a time; an option's value is the next argument
// or follows '='.
class option_reader {
 public:
  option_reader(int argc, char** argv) : argc_(argc), argv_(argv) {}

  parsed_options read() {
    parsed_options parsed;
    check_options& o = parsed.options;
    // Set before the options are read, so that -j replaces it.
    o.jobs = processors();
    int i = 1;
    for (; i < argc_ && error_.empty(); ++i) {
      std::string_view arg = argv_[i];
      // A lone "-" is too short to be an option and becomes an operand.
      if (arg == "--" || arg.size() < 2 || arg[0] != '-') break;
      // option returns the last index it used and the loop steps past it: for "-n 50" at 1 it
      // returns 2, and reading goes on at 3.
      i = option(o, i);
    }
    for (; i < argc_ && error_.empty(); ++i) {
      std::string_view arg = argv_[i];
      if (arg == "--") {
        // Everything after the first "--" goes to the command, even another "--" or words that
        // look like options of kelcheck.
        for (++i; i < argc_; ++i) o.command.emplace_back(argv_[i]);
        break;
      }
      o.operands.emplace_back(arg);
    }
    // Help and version skip the check, so "kelcheck --help" needs no command.
    if (error_.empty() && !o.help && !o.version) check(o);
    parsed.error = error_;
    return parsed;
  }

 private:
  // The option at argv[i]; returns the index of its last argument.
  int option(check_options& o, int i) {
    std::string_view arg = argv_[i];
    std::string_view name = arg, value;
    bool inline_value = false;
    // Only names with two dashes split at "=", and at the first one: "--json=a=b" has the value
    // "a=b", while "-n=5" is an unknown option.
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq), value = arg.substr(eq + 1), inline_value = true;
    }
    auto flag = [&](bool& target) {
      if (inline_value) error_ = std::string(name) + " takes no value";
      target = true;
      return i;
    };
    if (name == "--strict") return flag(o.strict);
    if (name == "--help") return flag(o.help);
    if (name == "--version") return flag(o.version);
    if (name == "--no-shrink") {
      // This option clears its field instead of setting it; the spare bool only lets flag refuse
      // an inline value.
      bool no = false;
      flag(no);
      o.shrink = false;
      return i;
    }
    // Tested before a value is taken, so an unknown last argument is reported as unknown and not
    // as lacking a value.
    bool known = name == "--as" || name == "-n" || name == "--seed" || name == "-j" || name == "--timeout" ||
                 name == "--save" || name == "--json" || name == "--junit" || name == "--gradescope" ||
                 name == "--class" || name == "--visibility";
    if (!known) {
      error_ = "unknown option " + std::string(arg);
      return i;
    }
    if (!inline_value) {
      if (i + 1 >= argc_) {
        error_ = std::string(name) + " needs a value";
        return i;
      }
      // The next argument is the value whatever it looks like, even "--".
      value = argv_[++i];
    }
    valued(o, name, value);
    return i;
  }

  // An option that takes a value must be in the list of known names and have a branch here: one
  // without a branch would fall to the last, where a name not listed ends up in class_folder.
  void valued(check_options& o, std::string_view name, std::string_view value) {
    std::string bad = std::string(name) + ": ";
    if (name == "--as") {
      o.chosen = compiler_named(value);
      o.compiler_name = value;
      if (o.chosen == nullptr) error_ = bad + "no compiler is named so (kelc, kelc-proc or kelc-basic)";
    } else if (name == "-n") {
      if (!read_number<std::size_t>(value, 0, 1000000, o.count)) error_ = bad + "COUNT is a number up to 1000000";
    } else if (name == "--seed") {
      if (!read_number<std::uint64_t>(value, 0, UINT64_MAX, o.seed)) error_ = bad + "S is a number";
    } else if (name == "-j") {
      if (!read_number<unsigned>(value, 1, 256, o.jobs)) error_ = bad + "JOBS is a number from 1 to 256";
    } else if (name == "--timeout") {
      if (!read_number<unsigned>(value, 1, 3600, o.timeout_seconds)) error_ = bad + "SEC is a number from 1 to 3600";
    } else if (name == "--visibility") {
      o.visibility = value;
      if (value != "visible" && value != "hidden" && value != "after_due_date" && value != "after_published")
        error_ = bad + "WHEN is visible, hidden, after_due_date or after_published";
    } else {
      // All five are lvalues of one type, so the reference is bound to the field in o itself.
      std::optional<std::string>& target = name == "--save"         ? o.save
                                           : name == "--json"       ? o.json
                                           : name == "--junit"      ? o.junit
                                           : name == "--gradescope" ? o.gradescope
                                                                    : o.class_folder;
      if (value.empty()) error_ = bad + "the name is empty";
      target = std::string(value);
    }
  }

  void check(check_options& o) {
    // Without --as, the default name is looked up here, so chosen need not be set by hand.
    if (o.chosen == nullptr) o.chosen = compiler_named(o.compiler_name);
    if (o.class_folder && !o.command.empty()) error_ = "--class checks the compilers in its folder: give no COMMAND";
    if (!o.class_folder && o.command.empty()) error_ = "no COMMAND to check: give it after --";
  }

  int argc_;
  char** argv_;
  std::string error_;
};

}  // namespace

parsed_options parse_options(int argc, char** argv) { return option_reader(argc, argv).read(); }
