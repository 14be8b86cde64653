// The index of every message (kel-messages(7), kelrun --why): each entry's
// program draws its message byte for byte (a compiler's semantic and
// lexical errors leave its status 0) and its corrected program draws
// none, with status 0; every form of the compilers' messages, every kind of the
// machine's runtime errors and every kind of its loader's errors has an entry.
#include "messages/message_index.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/run.h"

namespace {

run_result kelrun(std::vector<std::string> args) {
  run_request request;
  request.program = "kelrun";
  request.args = std::move(args);
  return run_program(request);
}

std::string with_path(std::string text, const std::string& path, std::string_view name = "FILE") {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + path.size()))
    text.replace(at, name.size(), path);
  return text;
}

// An example's argument: FILE and SOURCE are the files written for it.
std::string path_of(const std::string& arg, const temp_file& file, const temp_file& source) {
  if (arg == "FILE") return file.path();
  return arg == "SOURCE" ? source.path() : arg;
}

// A form's line: a usage line's form is the part before the usage, a
// CASES file's the part after the place, a report's the end of its line
// (or the whole line, when it ends in a line feed).
std::string pattern_of(kelrun_message form) {
  std::string_view text = form_text(form);
  switch (kelrun_message_lines[static_cast<std::size_t>(form)]) {
    case kelrun_message_line::own: return std::string(text);
    case kelrun_message_line::usage: return message_text(kelrun_message::usage_line, text, "{}");
    case kelrun_message_line::report: return text.ends_with('\n') ? std::string(text) : cat("{}", text, "\n");
    case kelrun_message_line::cases: break;
  }
  if (form == kelrun_message::cases_no_cases) return message_text(kelrun_message::unreadable, "{}", text);
  return message_text(kelrun_message::cases_line, "{}", "{}", text);
}

// The line of a form of the option reader's refusals: "PROGRAM: WHAT
// (USAGE)", or the line's own form.
std::string pattern_of(option_message form) {
  if (form == option_message::option_usage_line) return std::string(form_text(form));
  return message_text(option_message::option_usage_line, "{}", form_text(form), "{}");
}

// Whether a whole line of `err` (or its text to its end) is of one of the
// entry's forms.
bool writes_a_form_of(const message_entry& e, std::string_view err) {
  for (std::size_t at = 0, end; at < err.size(); at = end) {
    end = std::min(err.find('\n', at), err.size() - 1) + 1;
    std::string_view line = err.substr(at, end - at);
    for (kelrun_message f : e.forms)
      if (is_of_pattern(pattern_of(f), line)) return true;
    for (option_message f : e.options)
      if (is_of_pattern(pattern_of(f), line)) return true;
  }
  return false;
}

// Each example of the entries `of` picks draws its message, and its
// correction none, with status 0; an entry of kelrun's forms draws a whole
// line of one of them, so that an entry whose example draws another text
// fails here.
void check_examples(bool (*of)(const message_entry& e)) {
  for (const message_entry& e : message_entries()) {
    if (!e.example || !of(e)) continue;
    SCOPED_TRACE(e.id);
    const message_example& x = *e.example;
    temp_file wrong(x.wrong.text), wrong_source(x.wrong.source);
    run_request request;
    request.program = x.program;
    for (const std::string& arg : x.wrong.args) request.args.push_back(path_of(arg, wrong, wrong_source));
    if (x.output_refused) request.out = stdout_mode::full;
    run_result drawn = run_program(request);
    const std::string& written = x.on_output ? drawn.out : drawn.err;
    EXPECT_NE(written.find(with_path(with_path(x.message, wrong.path()), wrong_source.path(), "SOURCE")),
              std::string::npos)
        << written;
    EXPECT_TRUE((e.forms.empty() && e.options.empty()) || writes_a_form_of(e, written)) << written;

    temp_file right(x.right.text), right_source(x.right.source);
    run_request corrected;
    corrected.program = x.program;
    for (const std::string& arg : x.right.args) corrected.args.push_back(path_of(arg, right, right_source));
    run_result fixed = run_program(corrected);
    EXPECT_EQ(fixed.err, "");
    EXPECT_EQ(fixed.status, 0);
  }
}

// In groups, each run in a few seconds even sanitized.
TEST(MessageIndex, EachCompilersExampleDrawsItsMessageAndItsCorrectionNone) {
  check_examples([](const message_entry& e) { return e.example->program.starts_with("kelc"); });
}

TEST(MessageIndex, EachMachinesExampleDrawsItsMessageAndItsCorrectionNone) {
  check_examples([](const message_entry& e) { return e.example->program == "kelvm"; });
}

TEST(MessageIndex, EachOfKelrunsUsageExamplesDrawsItsMessageAndItsCorrectionNone) {
  check_examples([](const message_entry& e) { return e.example->program == "kelrun" && e.id.starts_with("usage-"); });
}

TEST(MessageIndex, EachOfKelrunsCasesExamplesDrawsItsMessageAndItsCorrectionNone) {
  check_examples([](const message_entry& e) { return e.example->program == "kelrun" && e.id.starts_with("cases-"); });
}

// Those of standard output: the --test report's texts and the heading of
// partial results.
bool on_output(const message_entry& e) { return e.example->on_output; }

TEST(MessageIndex, EachOfKelrunsReportExamplesDrawsItsMessageAndItsCorrectionNone) { check_examples(on_output); }

TEST(MessageIndex, EachOfKelrunsOtherExamplesDrawsItsMessageAndItsCorrectionNone) {
  check_examples([](const message_entry& e) {
    return e.example->program == "kelrun" && !e.id.starts_with("usage-") && !e.id.starts_with("cases-") &&
           !on_output(e);
  });
}

TEST(MessageIndex, EveryMessageFormAndRuntimeErrorHasAnEntry) {
  for (int k = 0; k <= static_cast<int>(diagnostic_kind::read_failed); ++k)
    EXPECT_NE(message_entry_of(static_cast<diagnostic_kind>(k)), nullptr) << "diagnostic kind " << k;
  std::set<runtime_error_kind> runtime;
  for (const message_entry& e : message_entries())
    if (e.runtime) runtime.insert(*e.runtime);
  for (int k = static_cast<int>(runtime_error_kind::none) + 1;
       k <= static_cast<int>(runtime_error_kind::ran_past_the_end); ++k)
    EXPECT_TRUE(runtime.contains(static_cast<runtime_error_kind>(k))) << "runtime error kind " << k;
  std::set<load_error_kind> load;
  for (const message_entry& e : message_entries())
    if (e.load) {
      EXPECT_TRUE(load.insert(*e.load).second) << e.id << ": a second entry of one load error";
    }
  for (int k = static_cast<int>(load_error_kind::none) + 1; k <= static_cast<int>(load_error_kind::unreadable); ++k)
    EXPECT_TRUE(load.contains(static_cast<load_error_kind>(k))) << "load error kind " << k;
}

// Every form of kelrun's messages has an entry (whose example, where it
// has one, writes a line of it: the examples' tests above): a form kelrun
// writes without an entry fails here.
TEST(MessageIndex, EveryFormOfKelrunsMessagesHasAnEntry) {
  for (std::size_t f = 0; f < kelrun_message_count; ++f)
    EXPECT_NE(message_entry_of(static_cast<kelrun_message>(f)), nullptr)
        << "no entry of " << form_text(static_cast<kelrun_message>(f));
}

// The same for the refusals of the option reader kelvm and kelrun share.
TEST(MessageIndex, EveryFormOfTheOptionReadersRefusalsHasAnEntry) {
  for (std::size_t f = 0; f < option_message_count; ++f)
    EXPECT_NE(message_entry_of(static_cast<option_message>(f)), nullptr)
        << "no entry of " << form_text(static_cast<option_message>(f));
  EXPECT_EQ(pattern_of(option_message::option_unknown), "{}: unknown option '{}' ({})\n");
}

TEST(MessageIndex, AFormMatchesOnlyItsOwnTextWithPartsOnOneLine) {
  EXPECT_TRUE(is_of_form(kelrun_message::setting_twice, "kelrun: x is set twice (the header has x)\n"));
  EXPECT_FALSE(is_of_form(kelrun_message::setting_twice, "kelrun: x is set twice (the header has x)"));
  EXPECT_FALSE(is_of_form(kelrun_message::setting_twice, "kelrun:  is set twice (the header has x)\n"));
  EXPECT_FALSE(is_of_form(kelrun_message::setting_twice, "kelrun: x\ny is set twice (the header has x)\n"));
  EXPECT_EQ(message_text(kelrun_message::cases_line, "c", 2, "no cases"), "kelrun: c:2: no cases\n");
  EXPECT_EQ(pattern_of(kelrun_message::report_step_limit), "{}stopped after {} steps\n");
  EXPECT_EQ(pattern_of(kelrun_message::usage_jobs),
            "kelrun: -j needs a number of jobs from 1 to 1024, not '{}' ({})\n");
}

// Identifiers are short and unique; an entry without an example says why,
// and only those that no small program can draw have none.
TEST(MessageIndex, IdentifiersAreUniqueAndOnlyTheUnreachableLackAnExample) {
  std::set<std::string> ids;
  std::set<std::string> without;
  for (const message_entry& e : message_entries()) {
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_LE(e.id.size(), 24u) << e.id;
    EXPECT_EQ(e.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos) << e.id;
    EXPECT_NE(e.example.has_value(), !e.no_example.empty()) << e.id;
    if (!e.example) without.insert(e.id);
  }
  EXPECT_EQ(without, (std::set<std::string>{"no-buffer-memory", "buffer-overflow", "frames-limit", "variables-limit",
                                            "stack-limit", "too-many-instructions", "out-of-memory", "descriptor-limit",
                                            "test-not-started", "test-signal", "test-memory-limit", "test-status",
                                            "messages-cut", "report-memory-limit", "report-compile-time",
                                            "report-compile-signal", "report-compile-start", "report-compile-status"}));
}

// One entry of each writer: a compiler's, the machine's at run time and at
// load, kelrun's own (with an example, without one, a usage error's).
TEST(MessageIndex, WhyPrintsAnEntryOfEachWriter) {
  for (const char* id :
       {"not-declared", "division-by-zero", "unknown-mnemonic", "kelvm-usage", "setting-twice", "grouping",
        "cases-too-long", "out-of-memory", "descriptor-limit", "messages-cut", "usage-jobs", "usage-why-unknown"}) {
    SCOPED_TRACE(id);
    run_result r = kelrun({"--why", id});
    ASSERT_NE(message_entry_named(id), nullptr);
    EXPECT_EQ(r.out, entry_text(*message_entry_named(id)));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_TRUE(kelrun({"--why", "division-by-zero"})
                  .out.starts_with("division-by-zero: kelvm: <program>:<line>: division by zero: <x> / 0\n"));
}

TEST(MessageIndex, WhyPrintsTheEntryAndRefusesAnUnknownName) {
  run_result r = kelrun({"--why", "not-declared"});
  EXPECT_EQ(r.out, entry_text(*message_entry_named("not-declared")));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(kelrun({"--why=not-declared"}).out, r.out);
  run_result unknown = kelrun({"--why", "nope"});
  EXPECT_EQ(unknown.out, "");
  EXPECT_TRUE(unknown.err.starts_with("kelrun: no message is named 'nope'; the names are lexical-error, "))
      << unknown.err;
  EXPECT_TRUE(
      unknown.err.ends_with(", hint-case, hint-not-visible, hint-what-it-is, hint-nesting (usage: kelrun --why ID)\n"))
      << unknown.err;
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(kelrun({"--why"}).err, "kelrun: --why names a message (usage: kelrun --why ID)\n");
}

}  // namespace
