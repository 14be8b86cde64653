/*
 * Turns argv into run options and operands. parse_command_line keeps one index into argv, and
 * whichever function takes an option moves that index past what it used. The answer is
 * three-valued: no leaves the index alone so that the next candidate can try the same argument,
 * yes continues the loop, and bad ends it with a message that usage_error prints.
 */
#include "kelvm/run_options.h"

#include <cstdio>
#include <cstring>

#include "kelvm/assembly_line.h"
#include "kelvm/option_message.h"
#include "kelvm/text.h"

option_match take_option_value(int argc, char** argv, int& i, std::string_view name, std::string_view what,
                               std::string_view& value, std::string& error) {
  std::string_view arg = argv[i];
  // substr clamps to the length of arg, so an argument shorter than the name simply compares
  // unequal.
  if (arg.substr(0, name.size()) != name) return option_match::no;
  if (arg.size() == name.size()) {
    if (i + 1 >= argc) {
      error = message_text(option_message::option_needs_value, name, what);
      return option_match::bad;
    }
    // The next argument is the value whatever it looks like: in "--max-steps -5" the value is
    // "-5", which parse_count then refuses.
    value = argv[i + 1];
    i += 2;
    return option_match::yes;
  }
  bool short_name = name.size() == 2;
  // A long name needs the '=': "--max-stepsize" is not "--max-steps" with the value "ize". A
  // two-character name takes the rest as it stands, so "-j4" gives "4".
  if (!short_name && arg[name.size()] != '=') return option_match::no;
  value = arg.substr(short_name ? name.size() : name.size() + 1);
  ++i;
  return option_match::yes;
}

bool parse_count(std::string_view option, std::string_view text, std::uint64_t& value, std::string& error) {
  std::int64_t v;
  number_status status = parse_number(text, v);
  // A negative number below the range falls through to the next test, since "too large" would be
  // the wrong message for it.
  if (status == number_status::out_of_range && text[0] != '-') {
    error = message_text(option_message::option_too_large, option, text);
    return false;
  }
  // The sign is tested as well as the value because "-0" is not below zero.
  if (status != number_status::ok || v < 0 || text[0] == '-') {
    error = message_text(option_message::option_not_a_count, option, text);
    return false;
  }
  value = static_cast<std::uint64_t>(v);
  return true;
}

option_match take_run_option(int argc, char** argv, int& i, run_options& options, std::string& error) {
  if (std::string_view(argv[i]) == "--trace") {
    options.trace = true;
    ++i;
    return option_match::yes;
  }
  for (std::string_view name : {"--max-steps", "--max-depth"}) {
    std::string_view value;
    option_match m = take_option_value(argc, argv, i, name, "a number", value, error);
    if (m != option_match::yes) {
      if (m == option_match::bad) return m;
      continue;
    }
    // parse_count writes the target only when it succeeds, so a refused value leaves the limit as
    // it was.
    std::uint64_t& target = name == "--max-steps" ? options.limits.max_steps : options.limits.max_depth;
    return parse_count(name, value, target, error) ? option_match::yes : option_match::bad;
  }
  return option_match::no;
}

int usage_error(const command_syntax& syntax, const std::string& what) {
  std::string line = message_text(option_message::option_usage_line, syntax.program, what, syntax.usage);
  std::fputs(line.c_str(), stderr);
  return 2;
}

int parse_command_line(int argc, char** argv, const command_syntax& syntax, run_options& options,
                       std::vector<std::string>& operands) {
  int i = 1;
  while (i < argc) {
    std::string_view arg = argv[i];
    // Acts as soon as it is reached, so a bad option before it is still reported as a usage error.
    if (arg == "--help") return std::fputs(syntax.help, stdout) < 0 ? 2 : 0;
    if (arg == "--version") return std::printf("%s %s\n", syntax.program, KELC_VERSION) < 0 ? 2 : 0;
    if (arg == "--") {
      ++i;
      break;
    }
    // Leaves i on this argument, so the loop below collects it as the first operand; an empty
    // argument ends the options too.
    if (arg.size() < 2 || arg[0] != '-') break;
    std::string error;
    option_match m = syntax.own_option ? syntax.own_option(argc, argv, i, error) : option_match::no;
    if (m == option_match::no) m = take_run_option(argc, argv, i, options, error);
    if (m == option_match::bad) return usage_error(syntax, error);
    if (m == option_match::no) return usage_error(syntax, message_text(option_message::option_unknown, arg));
  }
  for (; i < argc; ++i) operands.emplace_back(argv[i]);
  return -1;
}

bool parse_value(std::string_view text, std::int64_t& value) { return parse_number(text, value) == number_status::ok; }
