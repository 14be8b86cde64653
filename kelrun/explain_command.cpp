#include "kelrun/explain_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "explain/automaton.h"
#include "explain/automaton_dot.h"
#include "explain/automaton_report.h"
#include "explain/explain_compile.h"
#include "explain/steps_text.h"
#include "frontend/grammar.h"
#include "kelrun/exit_status.h"
#include "kelrun/source_file.h"

namespace {

const char usage[] = "usage: kelrun [--proc | --basic] --explain[=names] SOURCE | --automaton[=dot]";

enum class view { none, steps, names, automaton, automaton_dot };

struct explain_request {
  view shown = view::none;
  const char* compiler = "kelc";
  const char* source = nullptr;
};

int usage_error(const std::string& what) {
  std::fprintf(stderr, "kelrun: %s (%s)\n", what.c_str(), usage);
  return exit_status::trouble;
}

// The view an argument asks for, if it asks for one.
view view_of(std::string_view arg) {
  if (arg == "--explain") return view::steps;
  if (arg == "--explain=names") return view::names;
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

bool automaton_view(view v) { return v == view::automaton || v == view::automaton_dot; }

// -1 to go on, else the exit status.
int check_request(const explain_request& request) {
  if (automaton_view(request.shown) && request.source != nullptr)
    return usage_error("'" + std::string(request.source) + "' does not go with --automaton");
  if (!automaton_view(request.shown) && request.source == nullptr) return usage_error("no source named");
  return -1;
}

int read_request(int argc, char** argv, explain_request& request) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--proc" || arg == "--basic") {
      if (std::string_view(request.compiler) != "kelc") return usage_error("--proc and --basic exclude each other");
      request.compiler = arg == "--proc" ? "kelc-proc" : "kelc-basic";
    } else if (view_of(arg) != view::none) {
      if (request.shown != view::none) return usage_error("one view at a time");
      request.shown = view_of(arg);
    } else if (arg.starts_with("--explain") || arg.starts_with("--automaton")) {
      return usage_error("'" + std::string(arg) +
                         "': --explain shows the steps or, with =names, the name tables; --automaton is text or, "
                         "with =dot, for Graphviz");
    } else if ((arg.starts_with("-") && arg != "-") || request.source != nullptr) {
      return usage_error("'" + std::string(arg) + "' does not go with " +
                         (automaton_view(request.shown) ? "--automaton" : "--explain"));
    } else {
      request.source = argv[i];
    }
  }
  return check_request(request);
}

bool basic(const explain_request& request) { return std::string_view(request.compiler) == "kelc-basic"; }

std::string title(const char* compiler) {
  std::string name = compiler;
  if (name == "kelc") return "kelc's grammar (kelc-proc's too)";
  if (name == "kelc-proc") return "kelc-proc's grammar (kelc's too)";
  return "kelc-basic's grammar";
}

int flushed(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
    return exit_status::trouble;
  }
  return status;
}

int show_automaton(const explain_request& request) {
  automaton a = describe_automaton(basic(request) ? basic_grammar() : full_grammar());
  std::ostringstream text;
  if (request.shown == view::automaton_dot)
    write_automaton_dot(a, title(request.compiler), text);
  else
    write_automaton_report(a, title(request.compiler), text);
  std::fwrite(text.str().data(), 1, text.str().size(), stdout);
  return flushed(exit_status::halted);
}

// The compile's diagnostics are in the explanation; standard error is
// left to kelrun's own messages.
int show_compile(const explain_request& request) {
  source_file file(request.source);
  std::string source;
  if (!file.read_into(source)) return exit_status::trouble;
  steps_text text(request.shown == view::names ? trace_view::names : trace_view::steps, stdout);
  int status = explain_compile(explained_compiler_named(request.compiler), source, false, text);
  return flushed(status);
}

}  // namespace

int explain_command(int argc, char** argv) {
  if (!asks_for_a_view(argc, argv)) return -1;
  explain_request request;
  if (int status = read_request(argc, argv, request); status >= 0) return status;
  return automaton_view(request.shown) ? show_automaton(request) : show_compile(request);
}
