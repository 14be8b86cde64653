/*
 * Works out what the right answer to each program is. A program is compiled in this process while
 * a listener notes the open points, and the result gets its text, diagnostics, status and area.
 * For the driver cases the helper is then run in the sandbox, and its output replaces that of the
 * compile. The files and arguments of such a run come from one layout function, which needs a
 * fresh folder each time.
 */
#include "kelcheck/reference.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "describe/compile_listener.h"
#include "kelcheck/open_lines.h"
#include "kelcheck/work_folder.h"
#include "runner/write_all.h"

// The names head the columns of the class table. The switch has no default, so a compiler can warn
// of an area left out; the last return serves only values outside the enum.
const char* area_name(area a) {
  switch (a) {
    case area::scanner: return "scanner";
    case area::grammar: return "grammar and parse";
    case area::names: return "names and scopes";
    case area::code: return "code";
    case area::driver: return "driver";
    case area::limits: return "limits";
  }
  return "code";
}

namespace {

// The same three kinds as in open_point_listener::diagnostic. A kind added to one must be added to
// the other, or refused_name and the open lines would disagree.
bool is_refusal(diagnostic_kind kind) {
  return kind == diagnostic_kind::not_declared || kind == diagnostic_kind::not_a_variable ||
         kind == diagnostic_kind::not_a_procedure;
}

::area area_of(const program_description& d) {
  // The earliest stage that complained gives the area, whatever the order of the messages: a
  // syntax error and an undeclared name together count as grammar. An exhausted stack outranks
  // them all, and no diagnostic means code.
  bool lexical = false, syntax = false, names = false;
  for (const diagnostic& m : d.diagnostics) {
    if (m.kind == diagnostic_kind::stack_exhausted) return area::limits;
    lexical |= m.kind == diagnostic_kind::lexical_error || m.kind == diagnostic_kind::read_failed;
    syntax |= m.kind == diagnostic_kind::syntax_error;
    names |= m.kind == diagnostic_kind::already_declared || is_refusal(m.kind);
  }
  if (lexical) return area::scanner;
  if (syntax) return area::grammar;
  if (names) return area::names;
  return area::code;
}

void write_whole(const std::string& path, std::string_view bytes) {
  // O_EXCL refuses a name that exists, so nothing is overwritten. The mode lets another user, such
  // as nobody, read the file.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0 && write_all(fd, bytes.data(), bytes.size());
  // Some file systems report a failed write only at close, so its result counts as well.
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok) throw std::runtime_error("cannot write " + path);
}

std::string folder_of_self() {
  std::string self(4096, '\0');
  // readlink adds no terminating zero, so the length it returns is what cuts the string. The
  // folder keeps its last slash: "/usr/bin/kelcheck" gives "/usr/bin/".
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "";
  self.resize(static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/') + 1);
}

}  // namespace

// Only the compiler's address is kept, so the compiler must outlive the reference.
reference::reference(const compiler& chosen, std::string name, std::string driver_helper, std::string argv0)
    : chosen_(&chosen), name_(std::move(name)), helper_(std::move(driver_helper)), argv0_(std::move(argv0)) {}

expected_result reference::expect(const std::string& source) const {
  expected_result e;
  e.source = source;
  open_point_listener heard(source);
  // The listener is a local registered by address, so it is taken off right after the one compile
  // it is meant to hear.
  listen_to_compile(&heard);
  e.described = std::make_shared<const described_program>(describe(*chosen_, source));
  listen_to_compile(nullptr);
  e.out = e.described->text;
  e.err = e.described->diagnostics;
  e.status = e.described->status;
  e.matches = true;
  for (const diagnostic& m : e.described->description.diagnostics) e.touched.refused_name |= is_refusal(m.kind);
  // As unsigned char, the bytes from 128 up compare as such; a signed char would make them
  // negative.
  for (unsigned char c : source) e.touched.high_byte |= c >= 128;
  e.touched.wide_constant = heard.wide;
  e.area = area_of(e.described->description);
  e.open_lines = open_lines(*e.described, heard);
  return e;
}

// n names both the run folder and the input file, so runs that overlap in time need different
// numbers.
void reference::expect(check_program& program, const work_folder& work, std::size_t n,
                       const sandbox_limits& limits) const {
  program.expected = expect(program.source);
  if (program.how == driver_case::none) return;
  // The driver answers these itself: it runs, as the candidate would.
  expected_result& e = program.expected;
  std::string folder = work.make_run_folder(n);
  run_layout layout = lay_out_run(program, folder, work.path() + "/input" + std::to_string(n));
  // The helper's first two arguments are the compiler's name and the argv[0] to go by; those the
  // candidate would get follow.
  std::vector<std::string> argv{helper_, name_, argv0_};
  argv.insert(argv.end(), layout.arguments.begin(), layout.arguments.end());
  sandbox_limits own = limits;
  own.own_network = false;
  sandbox_run run = run_sandboxed(argv, folder, layout.input, own);
  // Both are removed before the run is judged, so the throw below leaves neither behind.
  remove_tree(folder);
  if (!layout.input.empty()) unlink(layout.input.c_str());
  // No expectation can be had from such a run, so it ends in an exception and is not held against
  // the candidate.
  if (run.start_error != 0 || run.signal != 0 || run.timed_out)
    throw std::runtime_error("the driver's helper " + helper_ + " did not run");
  e.out = std::move(run.out);
  e.err = std::move(run.err);
  e.status = run.status;
  e.matches = e.out == e.described->text && e.err == e.described->diagnostics;
  e.area = area::driver;
  // The places an open point made are in the compile's text, not the driver's.
  if (e.out != e.described->text) e.open_lines.clear();
  // The length of the program's name at the start of the usage message: 6 for "./kelc".
  if (program.how == driver_case::no_argument && e.err.starts_with(argv0_)) e.usage_name = argv0_.size();
}

std::string find_driver_helper() {
  std::string here = folder_of_self();
  // Looks beside kelcheck first, then in libexec: from /usr/bin/ that is
  // /usr/bin/../libexec/kelc/kelcheck-driver.
  for (std::string path : {here + "kelcheck-driver", here + "../libexec/kelc/kelcheck-driver"})
    if (access(path.c_str(), X_OK) == 0) return path;
  return "";
}

// The arguments are relative names, so the run must start in folder. An empty input means that no
// input file was made.
run_layout lay_out_run(const check_program& program, const std::string& folder, const std::string& input_file) {
  run_layout layout;
  std::string path = folder + "/prog.kel";
  switch (program.how) {
    case driver_case::none:
      write_whole(path, program.source);
      layout.arguments = {"prog.kel"};
      break;
    case driver_case::no_argument: break;
    case driver_case::missing_file:
      // prog.kel is named but not made in the folder; the source goes to the input file instead.
      write_whole(input_file, program.source);
      layout.input = input_file;
      layout.arguments = {"prog.kel"};
      break;
    case driver_case::folder:
      if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
      layout.arguments = {"prog.kel"};
      break;
    case driver_case::extra_arguments:
      write_whole(path, program.source);
      // other.kel is only named, never written.
      layout.arguments = {"prog.kel", "other.kel"};
      break;
  }
  return layout;
}
