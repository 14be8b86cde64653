/*
 * Prints a view of a compiler to standard output instead of running a program: either the
 * automaton of its grammar or the course of one compile. The requested view selects one of two
 * paths, and each passes its status through a final flush, so that lost output is reported. The
 * compile path needs a request with a source, which check_request in command_line.cpp ensures; the
 * automaton path can do without one.
 */
#include "kelrun/explain_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/compilers.h"
#include "explain/automaton.h"
#include "explain/automaton_dot.h"
#include "explain/automaton_report.h"
#include "explain/explain_compile.h"
#include "explain/steps_json.h"
#include "explain/steps_text.h"
#include "kelvm/text.h"
#include "runner/exit_status.h"
#include "runner/kelrun_message.h"
#include "runner/source_file.h"

namespace {

// "kelc's grammar (kelc-proc's too)": the compiler's, and every other
// that compiles by the same grammar.
std::string title(const compiler& chosen) {
  std::string title = std::string(chosen.name) + "'s grammar";
  // Compares the grammar functions, not the automata they build, so nothing is constructed just to
  // make the title.
  for (const compiler* other : all_compilers)
    if (other != &chosen && other->grammar == chosen.grammar) title += cat(" (", other->name, "'s too)");
  return title;
}

int flushed(int status) {
  // Output is buffered, so a failed write may show only here; ferror also catches one that failed
  // earlier. Either replaces the status passed in.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    write_message(kelrun_message::standard_output, std::strerror(errno));
    return exit_status::trouble;
  }
  return status;
}

int show_automaton(const explain_request& request) {
  automaton a = describe_automaton(request.chosen->grammar());
  std::ostringstream text;
  // The source is read before anything reaches standard output, so an unreadable file leaves no
  // partial graph there.
  if (request.shown == view::automaton_dot && request.source != nullptr) {
    source_file file(request.source);
    std::string source;
    if (!file.read_into(source)) return exit_status::trouble;
    write_path_dot(a, *request.chosen, source, title(*request.chosen), text);
  } else if (request.shown == view::automaton_dot)
    write_automaton_dot(a, title(*request.chosen), text);
  else
    write_automaton_report(a, title(*request.chosen), text);
  std::fwrite(text.str().data(), 1, text.str().size(), stdout);
  return flushed(exit_status::halted);
}

// The compile's diagnostics are in the explanation; standard error is
// left to kelrun's own messages.
int show_compile(const explain_request& request) {
  source_file file(request.source);
  std::string source;
  if (!file.read_into(source)) return exit_status::trouble;
  if (request.shown == view::json) return flushed(write_explain_json(*request.chosen, source, stdout));
  steps_text text(request.shown == view::names ? trace_view::names : trace_view::steps, stdout);
  int status = explain_compile(*request.chosen, source, false, text);
  return flushed(status);
}

}  // namespace

int explain_command(const explain_request& request) {
  return automaton_view(request.shown) ? show_automaton(request) : show_compile(request);
}
