// kelcheck: checks a compiler against the reference (kelcheck(1)).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "kelcheck/class_check.h"
#include "kelcheck/ending_signals.h"
#include "kelcheck/machine_reports.h"
#include "kelcheck/saved_groups.h"
#include "runner/printable.h"
#include "runner/replace_file.h"

namespace {

// Exit statuses next to 0. A check that ran and found at least one fault ends with 1; one that
// could not be set up or finished ends with 2. Open points alone leave the status at 0.
constexpr int differences = 1, set_up_error = 2;

// Thrown where a check cannot go on. main catches it with every other std::exception, prints its
// text after "kelcheck: " and returns 2, so the text needs no prefix or line end of its own.
struct set_up_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A run whose descriptor 0, 1 or 2 is closed would hand it to a pipe.
void open_standard_descriptors() {
  // open returns the lowest free descriptor, so going up from 0 makes the one opened for a closed
  // fd be fd itself. On any other outcome there may be nowhere to print, hence _exit without a
  // message.
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) _exit(set_up_error);
}

std::string shown_command(const std::vector<std::string>& command) {
  std::string shown;
  for (const std::string& word : command) shown += (shown.empty() ? "" : " ") + printable_name(word);
  return shown;
}

// Every file kelcheck reads: the sources, the files of the folders given,
// the commands. No report may be written over one of them.
std::vector<std::string> files_read(const check_options& o, const std::vector<std::string>& commands) {
  // A folder is listed itself and then with its sources. stat follows links, so a link to a folder
  // counts as one; an operand that cannot be looked up stays in the list as a bare name.
  std::vector<std::string> files = commands;
  for (const std::string& operand : o.operands) {
    files.push_back(operand);
    struct stat st;
    if (stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      for (const std::string& inner : sources_in(operand)) files.push_back(inner);
  }
  return files;
}

// Has to run before any program does, so that a bad choice of names costs no work and no file.
// Names are compared as text first, which also catches two equal names of a file that does not
// exist yet.
void check_outputs(const check_options& o, const std::vector<std::string>& read) {
  std::vector<std::pair<const char*, const std::optional<std::string>*>> reports = {
      {"--json", &o.json}, {"--junit", &o.junit}, {"--gradescope", &o.gradescope}};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const auto& [option, path] = reports[i];
    if (!*path) continue;
    for (const std::string& file : read)
      if (**path == file || same_file(**path, file))
        throw set_up_failure(std::string(option) + " " + printable_name(**path) + " is a file kelcheck reads");
    // Starting at i + 1 compares each pair of reports once: --json with the two others, then
    // --junit with --gradescope.
    for (std::size_t j = i + 1; j < reports.size(); ++j)
      if (*reports[j].second && (**reports[j].second == **path || same_file(**reports[j].second, **path)))
        throw set_up_failure(std::string(option) + " and " + reports[j].first + " name the same file");
  }
  if (o.save && !save_folder_usable(*o.save))
    throw set_up_failure("--save " + printable_name(*o.save) + " is not a new or empty folder");
}

// Does nothing when the option was not given, so callers may pass any of the report paths
// untested.
void write_report(const std::optional<std::string>& path, const std::string& text) {
  if (path && !replace_file(*path, text))
    throw set_up_failure("cannot write " + printable_name(*path) + ": " + std::strerror(errno));
}

// Both modes of check share these limits. as_nobody is set only for root, since other users may
// not switch to another user; the work folder must be made with the same value.
sandbox_limits chosen_limits(const check_options& o) {
  sandbox_limits limits;
  limits.timeout_seconds = o.timeout_seconds;
  limits.own_network = network_namespace_available();
  limits.as_nobody = geteuid() == 0;
  return limits;
}

// An empty callback when standard error is not a terminal, so a log gets no progress lines.
progress_callback progress_shown() {
  if (isatty(2) != 1) return {};
  return show_progress;
}

int check_one(const check_options& o, const std::string& helper) {
  std::string command = resolved_command(o.command[0]);
  if (command.empty()) throw set_up_failure("cannot start " + printable_name(o.command[0]) + ": no such command");
  check_outputs(o, files_read(o, {command}));
  sandbox_limits limits = chosen_limits(o);
  candidate checked(o.command, limits);
  // The reference gets the candidate's own argv[0], so that a usage message which starts with the
  // program's name can be compared with the candidate's.
  reference ref(*o.chosen, o.compiler_name, helper, checked.command()[0]);
  work_folder work(limits.as_nobody);
  remove_on_ending(work.path());
  std::vector<check_program> programs = collect_programs(o);
  // A trial run, of which only the start is looked at. Without it, a command that cannot start
  // would not be told apart from a compiler that gets programs wrong.
  sandbox_run first = checked.run(programs.front(), work, 0);
  if (first.start_error != 0)
    throw set_up_failure("cannot start " + printable_name(o.command[0]) + ": " + std::strerror(first.start_error));
  // programs is moved away here; what is needed of it later is in result.
  check_result result = run_check(o, std::move(programs), ref, checked, work, progress_shown(), o.shrink);
  report_heading heading{o.compiler_name, shown_command(o.command), o.seed, o.strict};
  // Printed and flushed before any file is written, so the user still has the result when saving
  // or a report fails.
  std::cout << text_report(heading, result) << std::flush;
  if (o.save && !save_groups(*o.save, result))
    throw set_up_failure("cannot save into " + printable_name(*o.save) + ": " + std::strerror(errno));
  write_report(o.json, json_report(heading, result));
  write_report(o.junit, junit_report(heading, result));
  if (o.gradescope) write_report(o.gradescope, gradescope_report(result, o.visibility));
  return result.faults == 0 ? 0 : differences;
}

// Checks each compiler found in the class folder with the same programs, reference and work
// folder. The summary lines come out as candidates finish, while the table is gathered and printed
// after them in one piece.
int check_class(const check_options& o, const std::string& helper) {
  if (o.json || o.junit || o.gradescope || o.save)
    throw set_up_failure("--class writes its table only: run one kelcheck per candidate for the other reports");
  std::vector<std::string> candidates = class_candidates(*o.class_folder, o.compiler_name);
  if (candidates.empty())
    throw set_up_failure("no executable named " + o.compiler_name + " under " + printable_name(*o.class_folder));
  sandbox_limits limits = chosen_limits(o);
  // There is no single command here, so the compiler's name, by which the candidates were found,
  // stands in for argv[0].
  reference ref(*o.chosen, o.compiler_name, helper, o.compiler_name);
  work_folder work(limits.as_nobody);
  remove_on_ending(work.path());
  std::vector<check_program> programs = collect_programs(o);
  std::string table = "candidate";
  // The columns follow the numbers 0 to area_count - 1, so r.areas must hold its tallies in that
  // order too.
  for (int a = 0; a < area_count; ++a) table += std::string("\t") + area_name(static_cast<area>(a));
  table += "\n";
  bool any_fault = false;
  for (const std::string& path : candidates) {
    candidate checked({path}, limits);
    // The programs are copied, not moved, because the next candidate needs them. Progress and
    // shrinking are off here, whatever --no-shrink says.
    check_result r = run_check(o, programs, ref, checked, work, {}, false);
    // An open point counts as passed: 90 same and 5 open points among 100 programs print as
    // 95/100.
    std::size_t passed = r.same + r.open_points;
    std::cout << printable_name(path) << ": " << r.faults << " faults in " << r.groups.size() << " groups, "
              << r.open_points << " open points, " << passed << "/" << r.programs.size() << " passed\n";
    table += printable_name(path);
    for (const area_tally& t : r.areas) table += "\t" + area_score(t);
    table += "\n";
    any_fault |= r.faults != 0;
  }
  std::cout << "\n" << table << std::flush;
  return any_fault ? differences : 0;
}

}  // namespace

// The descriptors come first, before anything else can open a file, and the signals are watched
// before a work folder exists. A usage error wins over --help, and --help over --version.
int main(int argc, char** argv) {
  open_standard_descriptors();
  watch_ending_signals();
  parsed_options parsed = parse_options(argc, argv);
  const check_options& o = parsed.options;
  if (!parsed.error.empty()) {
    std::cerr << "kelcheck: " << printable_name(parsed.error) << "\n" << usage_text;
    return set_up_error;
  }
  if (o.help) {
    std::cout << usage_text;
    return 0;
  }
  if (o.version) {
    std::cout << "kelcheck " KELC_VERSION "\n";
    return 0;
  }
  try {
    std::string helper = find_driver_helper();
    if (helper.empty()) throw set_up_failure("kelcheck-driver is not installed beside kelcheck");
    return o.class_folder ? check_class(o, helper) : check_one(o, helper);
  } catch (const std::exception& e) {
    std::cerr << "kelcheck: " << printable_name(e.what()) << "\n";
    return set_up_error;
  }
}
