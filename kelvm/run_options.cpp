#include "kelvm/run_options.h"

#include <cstdio>
#include <cstring>

#include "kelvm/assembly_line.h"
#include "kelvm/text.h"

namespace {

bool parse_count(std::string_view text, std::uint64_t& value) {
  std::int64_t v;
  if (parse_number(text, v) != number_status::ok || v < 0 || text[0] == '-') return false;
  value = static_cast<std::uint64_t>(v);
  return true;
}

}  // namespace

option_match take_run_option(int argc, char** argv, int& i, run_options& options, std::string& error) {
  std::string_view arg = argv[i];
  if (arg == "--trace") {
    options.trace = true;
    ++i;
    return option_match::yes;
  }
  for (std::string_view name : {"--max-steps", "--max-depth"}) {
    if (arg.substr(0, name.size()) != name) continue;
    std::string_view value;
    if (arg.size() == name.size()) {
      if (i + 1 >= argc) {
        error = cat(name, " needs a number");
        return option_match::bad;
      }
      value = argv[i + 1];
      i += 2;
    } else if (arg[name.size()] == '=') {
      value = arg.substr(name.size() + 1);
      ++i;
    } else {
      continue;
    }
    std::uint64_t& target = name == "--max-steps" ? options.limits.max_steps : options.limits.max_depth;
    if (!parse_count(value, target)) {
      error = cat(name, " needs a non-negative decimal number, not '", value, "'");
      return option_match::bad;
    }
    return option_match::yes;
  }
  return option_match::no;
}

int usage_error(const command_syntax& syntax, const std::string& what) {
  std::fprintf(stderr, "%s: %s (%s)\n", syntax.program, what.c_str(), syntax.usage);
  return 2;
}

int parse_options(int argc, char** argv, const command_syntax& syntax, run_options& options, int& first) {
  int i = 1;
  while (i < argc) {
    std::string_view arg = argv[i];
    if (arg == "--help") return std::fputs(syntax.help, stdout) < 0 ? 2 : 0;
    if (arg == "--version") return std::printf("%s %s\n", syntax.program, KELC_VERSION) < 0 ? 2 : 0;
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') break;
    std::string error;
    option_match m = syntax.own_option ? syntax.own_option(arg, error) : option_match::no;
    if (m == option_match::yes) {
      ++i;
      continue;
    }
    if (m == option_match::no) m = take_run_option(argc, argv, i, options, error);
    if (m == option_match::bad) return usage_error(syntax, error);
    if (m == option_match::no) return usage_error(syntax, cat("unknown option '", arg, "'"));
  }
  first = i;
  return -1;
}

bool parse_value(std::string_view text, std::int64_t& value) { return parse_number(text, value) == number_status::ok; }
