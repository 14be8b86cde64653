#include "kelrun/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "grading/grade.h"
#include "kelrun/usage.h"
#include "kelvm/text.h"
#include "runner/exit_status.h"
#include "runner/kelrun_message.h"
#include "runner/printable.h"
#include "runner/replace_file.h"

namespace {

// The compiler an option chooses: --proc or --basic; null for another
// argument. Without either, kelrun compiles as kelc.
const compiler* compiler_option(std::string_view arg) {
  if (arg == "--proc") return &kelc_proc_compiler;
  if (arg == "--basic") return &kelc_basic_compiler;
  return nullptr;
}

// --proc or --basic, each as often as one likes, but not both.
option_match choose_compiler(const compiler* chosen, command& cmd, std::string& error) {
  if (cmd.chosen != &kelc_compiler && cmd.chosen != chosen) {
    error = message_text(kelrun_message::usage_two_compilers);
    return option_match::bad;
  }
  cmd.chosen = chosen;
  cmd.basic = chosen == &kelc_basic_compiler;
  return option_match::yes;
}

option_match take_jobs(std::string_view value, command& cmd, std::string& error) {
  std::uint64_t jobs = 0;
  if (!parse_count("-j", value, jobs, error) || jobs == 0 || jobs > 1024) {
    error = message_text(kelrun_message::usage_jobs, value);
    return option_match::bad;
  }
  cmd.jobs = static_cast<unsigned>(jobs);
  return option_match::yes;
}

option_match take_max_memory(std::string_view value, command& cmd, std::string& error) {
  std::uint64_t mib = 0;
  if (!parse_count("--max-memory", value, mib, error) || mib < min_grading_memory_mib || mib > max_grading_memory_mib) {
    error = message_text(kelrun_message::usage_max_memory, min_grading_memory_mib, max_grading_memory_mib, value);
    return option_match::bad;
  }
  cmd.max_memory = mib;
  return option_match::yes;
}

// -j takes its value as "-j N", "-jN" or "-j=N", like the long options'
// "--opt=V".
std::string_view jobs_value(std::string_view value) { return value.starts_with('=') ? value.substr(1) : value; }

// The options of kelrun that take no value; no when `arg` is none of them.
option_match take_flag(std::string_view arg, command& cmd, std::string& error) {
  if (const compiler* chosen = compiler_option(arg)) return choose_compiler(chosen, cmd, error);
  if (arg == "--listing") {
    cmd.listing = true;
    return option_match::yes;
  }
  if (arg == "--no-warn") {
    cmd.warn = false;
    return option_match::yes;
  }
  if (arg == "--json") {
    cmd.json = true;
    return option_match::yes;
  }
  return option_match::no;
}

// kelrun's own options; kelvm's follow them. A value is taken as
// "--opt V" or "--opt=V".
option_match take_own_option(int argc, char** argv, int& i, command& cmd, std::string& error) {
  std::string_view value;
  if (option_match m = take_flag(argv[i], cmd, error); m != option_match::no) {
    ++i;
    return m;
  }
  option_match m = take_option_value(argc, argv, i, "--map", "a file", value, error);
  if (m == option_match::yes && value.empty()) {
    error = message_text(kelrun_message::usage_map_file);
    return option_match::bad;
  }
  if (m == option_match::yes) cmd.map = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--test", "a CASES file", value, error);
  if (m == option_match::yes) cmd.cases = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--junit", "a file", value, error);
  if (m == option_match::yes) cmd.junit = value;
  if (m != option_match::no) return m;
  m = take_option_value(argc, argv, i, "--max-memory", "a number of MiB", value, error);
  if (m != option_match::no) return m == option_match::yes ? take_max_memory(value, cmd, error) : m;
  m = take_option_value(argc, argv, i, "-j", "a number", value, error);
  return m == option_match::yes ? take_jobs(jobs_value(value), cmd, error) : m;
}

// Whether the command line asks for --test, so that its errors show the
// usage of --test. Only the options are looked at: they end at the first
// operand or at "--".
bool asks_for_test(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--" || arg == "-" || !arg.starts_with('-')) return false;
    if (arg == "--test" || arg.starts_with("--test=")) return true;
  }
  return false;
}

// The files a report is written to must not be one of the files read:
// a source named "--junit=alice.kel" must not overwrite alice.kel.
int check_report_files(const command& cmd, const command_syntax& syntax) {
  std::vector<std::string> read = cmd.operands;
  if (cmd.cases) read.push_back(*cmd.cases);
  for (auto [report, option] : {std::pair{&cmd.junit, "--junit"}, {&cmd.map, "--map"}}) {
    if (report->empty()) continue;
    for (const std::string& file : read)
      if (same_file(*report, file))
        return usage_error(
            syntax, message_text(kelrun_message::usage_would_overwrite, option, printable(*report), printable(file)));
  }
  return -1;
}

// What goes with --test, and what does not.
int check_test_command(const command& cmd, const command_syntax& syntax) {
  for (auto [given, option] :
       {std::pair{cmd.options.trace, "--trace"}, {cmd.listing, "--listing"}, {!cmd.map.empty(), "--map"}})
    if (given) return usage_error(syntax, message_text(kelrun_message::usage_not_with_test, option));
  if (cmd.json && !cmd.junit.empty()) return usage_error(syntax, message_text(kelrun_message::usage_json_junit));
  if (cmd.operands.empty()) return usage_error(syntax, message_text(kelrun_message::usage_no_source));
  for (const std::string& source : cmd.operands)
    if (source == "-") return usage_error(syntax, message_text(kelrun_message::usage_test_standard_input));
  return check_report_files(cmd, syntax);
}

// Returns -1 to go on, else the exit status. The options end at the
// first operand: after SOURCE come NAME=VALUE settings, and with --test
// every argument after the first source is a source, whatever its name.
int parse_command(int argc, char** argv, command& cmd) {
  command_syntax syntax{
      "kelrun", asks_for_test(argc, argv) ? test_usage : run_usage, help,
      [&](int argc, char** argv, int& i, std::string& error) { return take_own_option(argc, argv, i, cmd, error); }};
  if (int status = parse_command_line(argc, argv, syntax, cmd.options, cmd.operands); status >= 0) return status;
  if (cmd.cases) return check_test_command(cmd, syntax);
  for (auto [given, option] : {std::pair{cmd.json, "--json"},
                               {!cmd.junit.empty(), "--junit"},
                               {cmd.jobs.has_value(), "-j"},
                               {cmd.max_memory.has_value(), "--max-memory"}})
    if (given) return usage_error(syntax, message_text(kelrun_message::usage_only_with_test, option));
  if (cmd.operands.empty()) return usage_error(syntax, message_text(kelrun_message::usage_no_source));
  cmd.source = cmd.operands[0];
  if (cmd.listing && cmd.operands.size() > 1)
    return usage_error(syntax, message_text(kelrun_message::usage_listing_settings));
  for (std::size_t i = 1; i < cmd.operands.size(); ++i) {
    std::string_view setting = cmd.operands[i];
    if (setting.starts_with('-') && setting.find('=') == std::string_view::npos)
      return usage_error(syntax, message_text(kelrun_message::usage_option_after_source, setting));
    if (setting.find('=') == std::string_view::npos)
      return usage_error(syntax, message_text(kelrun_message::usage_not_a_setting, setting));
    cmd.settings.emplace_back(setting);
  }
  return check_report_files(cmd, syntax);
}

// The views: their options and at most one source, nothing else.
template <class... T>
int explain_usage_error(kelrun_message form, const T&... parts) {
  write_message(kelrun_message::usage_line, message_text(form, parts...), explain_usage);
  return exit_status::trouble;
}

// The view an argument asks for, if it asks for one.
view view_of(std::string_view arg) {
  if (arg == "--explain") return view::steps;
  if (arg == "--explain=names") return view::names;
  if (arg == "--explain=json") return view::json;
  if (arg == "--automaton") return view::automaton;
  if (arg == "--automaton=dot") return view::automaton_dot;
  return view::none;
}

// Only the options are looked at: they end at the first operand or at
// "--", so that a source named "--explain.kel" among those of --test is a
// source.
bool asks_for_a_view(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--" || arg == "-" || !arg.starts_with('-')) return false;
    if (arg.starts_with("--explain") || arg.starts_with("--automaton")) return true;
  }
  return false;
}

// -1 to go on, else the exit status.
int check_request(const explain_request& request) {
  if (request.shown == view::automaton && request.source != nullptr)
    return explain_usage_error(kelrun_message::usage_not_with_view, request.source, "--automaton");
  if (!automaton_view(request.shown) && request.source == nullptr)
    return explain_usage_error(kelrun_message::usage_no_source);
  return -1;
}

int read_request(int argc, char** argv, explain_request& request) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (const compiler* chosen = compiler_option(arg)) {
      if (request.chosen != &kelc_compiler) return explain_usage_error(kelrun_message::usage_two_compilers);
      request.chosen = chosen;
    } else if (view_of(arg) != view::none) {
      if (request.shown != view::none) return explain_usage_error(kelrun_message::usage_one_view);
      request.shown = view_of(arg);
    } else if (arg.starts_with("--explain") || arg.starts_with("--automaton")) {
      return explain_usage_error(kelrun_message::usage_no_such_view, arg);
    } else if ((arg.starts_with("-") && arg != "-") || request.source != nullptr) {
      return explain_usage_error(kelrun_message::usage_not_with_view, arg,
                                 automaton_view(request.shown) ? "--automaton" : "--explain");
    } else {
      request.source = argv[i];
    }
  }
  return check_request(request);
}

}  // namespace

bool automaton_view(view v) { return v == view::automaton || v == view::automaton_dot; }

int read_command(int argc, char** argv, command& cmd) {
  cmd.explain = asks_for_a_view(argc, argv);
  if (cmd.explain) return read_request(argc, argv, cmd.view);
  return parse_command(argc, argv, cmd);
}
