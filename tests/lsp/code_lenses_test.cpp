// The code lenses Run and Run cases and their commands, in scripted
// sessions against the built kel-lsp and kelrun: what the client is sent
// after a run (compared with what kelrun itself writes for the same
// source), the lens titles after it, and runs that hang, write without
// end, are started again or are left running when the client goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lsp/file_uris.h"
#include "tests/lsp/live_server.h"
#include "tests/lsp/lsp_session.h"

namespace {

// A temporary folder, removed with what it holds.
struct folder {
  std::string path;
  folder() {
    char pattern[] = "/tmp/kel-lsp-lens-XXXXXX";
    // mkdtemp returns a pointer into pattern, which ends with the constructor; assigning it to the
    // string makes the copy that stays.
    path = ::mkdtemp(pattern);
  }
  ~folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string write(const std::string& name, const std::string& text, bool executable = false) const {
    std::string file = path + "/" + name;
    // The unnamed stream closes here, before the file is made executable and run; Linux refuses to
    // execute a file that is still open for writing.
    std::ofstream(file, std::ios::binary) << text;
    if (executable) ::chmod(file.c_str(), 0755);
    return file;
  }
  // Nothing is percent-encoded, so the name has to consist of characters that may stand in a URI
  // as they are.
  std::string uri(const std::string& name) const { return "file://" + path + "/" + name; }
};

// What the server sends, but the initialize answer and the diagnostics.
std::vector<json> session_of(const std::vector<json>& in) {
  run_result got = run_server(framed_all(in));
  EXPECT_EQ(got.err, "");
  // Id 1 belongs to the initialize answer. A message without an id counts as null here, which is
  // not 1, so log messages are kept, in the order they were sent.
  std::vector<json> kept;
  for (const json& m : messages_of(got.out))
    if (m.value("id", json()) != 1 && m.value("method", "") != "textDocument/publishDiagnostics") kept.push_back(m);
  return kept;
}

json execute(int id, const std::string& command, json arguments) {
  return request(id, "workspace/executeCommand", {{"command", command}, {"arguments", std::move(arguments)}});
}

// The types are the protocol's: 2 is a warning, 3 is information.
json log_message(int type, const std::string& message) {
  return notification("window/logMessage", {{"type", type}, {"message", message}});
}

// The session uses ids 1 and 99 itself, for initialize and shutdown, so the messages in between
// need others. The options are the client's initialization options, null for none.
std::vector<json> opened_and(const std::string& uri, const std::string& text, std::vector<json> then,
                             json options = nullptr) {
  std::vector<json> in = {initialize_request(json::object(), std::move(options)), open_notification(uri, text)};
  for (json& each : then) in.push_back(std::move(each));
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  return in;
}

// Run: the log holds the result, then kelrun's own output for the same
// source under the same name; shutdown waits for the run.
TEST(code_lenses, run_sends_the_result_and_kelruns_output) {
  struct example {
    const char* name;
    const char* text;
    std::vector<std::string> options;  // kelrun's, for the compiler chosen
    // What follows the URI on the first line of the log message.
    const char* result;
    int type;
  };
  // Variables start at 0, so the first program ends with p = 1 and the second divides by 0. Only a
  // source that does not compile is logged as a warning; a runtime error and the step limit are
  // results of the program and stay information.
  const std::vector<example> examples = {
      {"sum.kel", "in/out a, p;\nbegin p := a + 1 end.\n", {}, "a = 0, p = 1", 3},
      {"div.kel", "in/out a, p;\nbegin p := 1 / a end.\n", {}, "runtime error", 3},
      {"bad.kel", "in/out a, p;\nbegin p := 1 / end.\n", {}, "did not compile", 2},
      {"plain.kel", "var x;\nbegin x := 3 end.\n", {"--basic"}, "x = 3", 3},
      {"proc.kel", "in/out p;\nproc q; p := 7;\nq().\n", {"--proc"}, "p = 7", 3},
      {"loop.kel", "in/out p;\nwhile 0 = 0 do p := p + 1.\n", {}, "step limit", 3},
  };
  for (const example& e : examples) {
    SCOPED_TRACE(e.name);
    folder here;
    here.write(e.name, e.text);
    std::vector<std::string> args = e.options;
    // The limit ends loop.kel, whose condition 0 = 0 never becomes false. The file is named
    // without its folder, and kelrun runs inside it, so that its messages carry the bare name.
    args.insert(args.end(), {"--max-steps", "10000000", e.name});
    run_result direct = run_program({.program = "kelrun", .args = args, .input = {}, .argv0 = {}, .dir = here.path});
    // Only proc.kel comes with a compiler option. plain.kel gets none, yet its log must match
    // kelrun with --basic.
    json options = std::string(e.name) == "proc.kel" ? json{{"compiler", "kelc-proc"}} : json(nullptr);
    std::string uri = here.uri(e.name);
    std::vector<json> got = session_of(opened_and(uri, e.text, {execute(2, "kel.run", {uri})}, options));
    // The command is answered with null before the run is over; its outcome comes later, as a log
    // message.
    std::vector<json> expected = {
        result_answer(2, nullptr),
        log_message(e.type, "kel-lsp: Run " + uri + ": " + e.result + "\n" + direct.out + direct.err),
        result_answer(99, nullptr)};
    EXPECT_EQ(got, expected);
  }
}

// Run cases tests the editor's text, not the file on disk, against the
// cases beside it: NAME.cases before NAME.expected.
TEST(code_lenses, run_cases_tests_the_editors_text_against_the_cases_beside_it) {
  folder here;
  here.write("sum.kel", "in/out a, b, p;\nbegin p := a + b end.\n");
  // With the editor's a + b + 2 the cases give 5, 4 and 2, so only the second fails. The text on
  // disk would give 3, 2 and 0 and pass none, so testing the wrong text cannot go unnoticed.
  std::string cases = here.write("sum.cases", "a=1 b=2 -> p=5\na=1 b=1 -> p=3\n-> p=2\n");
  // This file has one case, so reading it in place of sum.cases would change the count in the
  // message.
  here.write("sum.expected", "-> p=0\n");
  std::string uri = here.uri("sum.kel");
  std::vector<json> got =
      session_of(opened_and(uri, "in/out a, b, p;\nbegin p := a + b + 2 end.\n", {execute(2, "kel.runCases", {uri})}));
  std::vector<json> expected = {result_answer(2, nullptr),
                                log_message(3, "kel-lsp: Run cases " + uri + " with " + cases +
                                                   ": 2 of 3 passed\n"
                                                   "line 2: a=1 b=1 -> p=3: got halted (a=1 b=1 p=4)\n"),
                                result_answer(99, nullptr)};
  EXPECT_EQ(got, expected);

  // Overwrites the cases with a line that expects nothing, which kelrun refuses. Only the start of
  // the message is compared, since the rest is kelrun's own wording.
  std::string refused = here.write("sum.cases", "a=1 -> \n");
  got = session_of(opened_and(uri, "in/out a, b, p;\nbegin p := a end.\n", {execute(2, "kel.runCases", {uri})}));
  // Stops the test here if a message is missing, as the next lines index into the list.
  ASSERT_EQ(got.size(), 3u);
  std::string message = got[1]["params"]["message"];
  EXPECT_TRUE(message.starts_with("kel-lsp: Run cases " + uri + " with " + refused + ": kelrun: ")) << message;
  EXPECT_EQ(got[1]["params"]["type"], 2);
}

// The lenses: Run always, Run cases only beside a cases file; after a run,
// its result is the title until the document changes.
TEST(code_lenses, titles_show_the_last_run_of_this_version) {
  folder here;
  std::string text = "in/out a, p;\nbegin p := a + 1 end.\n";
  // p is a + 1, so the first case passes with 2 and the second gets 3 where 2 is wanted: 1 of 2.
  here.write("sum.expected", "a=1 -> p=2\na=2 -> p=2\n");
  std::string uri = here.uri("sum.kel");
  // Builds the answer expected for two titles; an empty second title would leave out the Run cases
  // lens. Both lenses sit at the very start of the document.
  auto lenses = [&](const std::string& run, const std::string& cases) {
    json at = {{"line", 0}, {"character", 0}};
    json range = {{"start", at}, {"end", at}};
    json all = {{{"range", range}, {"command", {{"title", run}, {"command", "kel.run"}, {"arguments", {uri}}}}}};
    if (!cases.empty())
      all.push_back(
          {{"range", range}, {"command", {{"title", cases}, {"command", "kel.runCases"}, {"arguments", {uri}}}}});
    return all;
  };
  // A client that says it supports refreshing gets a workspace/codeLens/refresh request when a
  // title changes, and the test uses that request to learn that a run has ended.
  json capabilities = {{"workspace", {{"codeLens", {{"refreshSupport", true}}}}}};
  live_server server;
  // Sends one message and waits until the given text has come back, so that no step overtakes the
  // one before it.
  auto ask = [&](json message, const std::string& awaited) {
    EXPECT_TRUE(server.write(framed(message)));
    EXPECT_TRUE(server.wait_for(awaited, 20)) << "no " << awaited;
  };
  ask(initialize_request(capabilities), "\"id\":1");
  ask(open_notification(uri, text), "publishDiagnostics");
  ask(request(2, "textDocument/codeLens", {{"textDocument", {{"uri", uri}}}}), "\"id\":2");
  // Waits for the server's own request and not for the answer with id 3, which comes while the run
  // may still be going and its title is not yet there.
  ask(execute(3, "kel.run", {uri}), "\"id\":\"kel-lsp-1\"");
  ask(execute(4, "kel.runCases", {uri}), "\"id\":\"kel-lsp-2\"");
  ask(request(5, "textDocument/codeLens", {{"textDocument", {{"uri", uri}}}}), "\"id\":5");
  // The text is the same as before and only the version is new, yet the titles must fall back: a
  // result belongs to a version, not to a text.
  ask(notification("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"text", text}}}}}),
      "\"version\":2");
  ask(request(6, "textDocument/codeLens", {{"textDocument", {{"uri", uri}}}}), "\"id\":6");
  ask(request(7, "textDocument/codeLens", {{"textDocument", {{"uri", "untitled:1"}}}}), "\"id\":7");
  EXPECT_TRUE(server.write(framed_all(shutdown_and_exit(99))));
  EXPECT_EQ(server.finish(20), 0);
  // The keys are json values because ids are of two kinds here: numbers for the client's requests,
  // strings for the server's.
  std::map<json, json> answers;
  for (const json& m : messages_of(server.out()))
    if (m.contains("id")) answers[m["id"]] = m;
  EXPECT_EQ(answers[2], result_answer(2, lenses("Run", "Run cases")));
  EXPECT_EQ(answers[5], result_answer(5, lenses("Run: a = 0, p = 1", "Run cases: 1 of 2 passed")));
  EXPECT_EQ(answers[6], result_answer(6, lenses("Run", "Run cases")));
  EXPECT_EQ(answers[7], error_answer(7, -32602, "the document untitled:1 is not open"));
  EXPECT_EQ(answers["kel-lsp-1"],
            json({{"jsonrpc", "2.0"}, {"id", "kel-lsp-1"}, {"method", "workspace/codeLens/refresh"}}));
}

// Commands the server refuses, and a Run of a document that is no file.
TEST(code_lenses, commands_refused_and_a_document_that_is_no_file) {
  folder here;
  std::string text = "in/out p;\nbegin p := 4 end.\n";
  std::string untitled = "untitled:Untitled-1";
  // Opened in the session but not written to the folder, so there is nothing beside it.
  std::string lone = here.uri("lone.kel");
  // Requests 2 to 6 are each refused for a different reason, and 7 shows that the server still
  // runs a document afterwards.
  std::vector<json> in = {initialize_request(),
                          open_notification(untitled, text),
                          open_notification(lone, text),
                          execute(2, "kel.runCases", {untitled}),
                          execute(3, "kel.runCases", {lone}),
                          execute(4, "kel.debug", {lone}),
                          execute(5, "kel.run", json::array()),
                          execute(6, "kel.run", {here.uri("closed.kel")}),
                          execute(7, "kel.run", {untitled})};
  for (const json& last : shutdown_and_exit(99)) in.push_back(last);
  // In the log of the untitled document p = 4 comes twice, first as the result and then as
  // kelrun's own output.
  std::vector<json> expected = {error_answer(2, -32602, untitled + " is not a file: its cases cannot be beside it"),
                                error_answer(3, -32602, "no NAME.cases or NAME.expected is beside " + lone),
                                error_answer(4, -32602, "unknown command kel.debug"),
                                error_answer(5, -32602, "kel.run takes one argument: the document's URI"),
                                error_answer(6, -32602, "the document " + here.uri("closed.kel") + " is not open"),
                                result_answer(7, nullptr),
                                log_message(3, "kel-lsp: Run " + untitled + ": p = 4\np = 4\n"),
                                result_answer(99, nullptr)};
  EXPECT_EQ(session_of(in), expected);
}

// A kelrun that hangs is ended after runSeconds; one that writes without
// end once it wrote a MiB; one that is not there is said so.
TEST(code_lenses, a_kelrun_that_hangs_or_writes_without_end_is_stopped) {
  folder here;
  std::string text = "in/out p;\nbegin p := 4 end.\n";
  std::string uri = here.uri("p.kel");
  struct example {
    const char* script;
    const char* result;
  };
  // sleep would last 30 s against the 1 s allowed, and yes never stops writing. Through exec they
  // take the place of the shell, so the process the server started is the one that has to be
  // ended. A null script stands for a path where no file is.
  for (const example& e : {example{"#!/bin/sh\nexec sleep 30\n", "stopped after 1 s"},
                           example{"#!/bin/sh\nexec yes\n", "stopped: it wrote more than 1 MiB"},
                           example{nullptr, "kelrun could not start: No such file or directory"}}) {
    SCOPED_TRACE(e.result);
    std::string kelrun = e.script != nullptr ? here.write("fake", e.script, true) : here.path + "/none";
    std::vector<json> got =
        session_of(opened_and(uri, text, {execute(2, "kel.run", {uri})}, {{"kelrun", kelrun}, {"runSeconds", 1}}));
    ASSERT_EQ(got.size(), 3u);
    ASSERT_TRUE(got[1]["params"]["message"].is_string()) << got[1].dump();
    std::string message = got[1]["params"]["message"];
    std::string head = "kel-lsp: Run " + uri + ": " + e.result + "\n";
    // Compares only the first line, as output of the stopped program may follow it.
    EXPECT_EQ(message.substr(0, head.size()), head);
    // 70 << 10 is 71680 bytes, which leaves 6144 beyond the 65536 of one full stream for the first
    // line and the rest.
    EXPECT_LT(message.size(), std::size_t{70} << 10);  // the log keeps 64 KiB of each stream
    EXPECT_EQ(got[1]["params"]["type"], 2);
  }
}

// Signal 0 is not delivered; kill only checks that the process exists. Any error but ESRCH, such
// as a missing permission, still means that it does. A process that ended but was not yet waited
// for counts as alive, so false also means it was reaped.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The ids the fake kelrun wrote, once there are `count`.
std::vector<pid_t> started_runs(const std::string& pids, std::size_t count) {
  std::vector<pid_t> started;
  // Looks up to 500 times, 20 ms apart, so for about 10 s. After that it returns the ids it has,
  // and the callers must check the size.
  for (int wait = 0; wait < 500 && started.size() < count; ++wait) {
    // Each look reads the whole file again, so the ids of the last one have to go first.
    started.clear();
    std::ifstream in(pids);
    for (pid_t pid; in >> pid;) started.push_back(pid);
    if (started.size() < count) ::usleep(20000);
  }
  return started;
}

// A second run of a document ends the first; closing the document ends
// its run; a client that leaves ends the rest. None of them is reported.
TEST(code_lenses, a_new_run_closing_and_exit_end_the_runs) {
  folder here;
  std::string pids = here.path + "/pids";
  // $$ is the shell's process id, and exec keeps it for sleep, so the id in the file is that of
  // the process to be ended. Each run appends a line, which puts the ids in the order of the runs.
  std::string kelrun = here.write("fake", "#!/bin/sh\necho $$ >> " + pids + "\nexec sleep 30\n", true);
  std::string one = here.uri("one.kel"), other = here.uri("other.kel");
  std::string text = "in/out p;\nbegin p := 4 end.\n";
  live_server server;
  // Both runs of one.kel go out in a single write, so the second request arrives while the first
  // run is still sleeping.
  EXPECT_TRUE(server.write(
      framed_all({initialize_request(json::object(), {{"kelrun", kelrun}}), open_notification(one, text),
                  open_notification(other, text), execute(2, "kel.run", {one}), execute(3, "kel.run", {one})})));
  EXPECT_TRUE(server.wait_for("\"id\":3", 20));
  std::vector<pid_t> first = started_runs(pids, 2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(alive(first[0])) << "the first run of one.kel goes on";
  EXPECT_TRUE(server.write(framed(execute(4, "kel.run", {other}))));
  EXPECT_TRUE(server.wait_for("\"id\":4", 20));
  std::vector<pid_t> all = started_runs(pids, 3);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(server.write(framed(notification("textDocument/didClose", {{"textDocument", {{"uri", one}}}}))));
  // Closing is answered by empty diagnostics. The brace straight after the URI tells them from
  // those sent on opening, where a version follows the URI.
  EXPECT_TRUE(server.wait_for("\"diagnostics\":[],\"uri\":\"" + one + "\"}", 20));
  EXPECT_FALSE(alive(all[1])) << "the run of one.kel outlived its document";
  EXPECT_TRUE(alive(all[2])) << "the run of other.kel ended with one.kel";
  EXPECT_TRUE(server.write(framed(notification("exit", nullptr))));
  EXPECT_EQ(server.finish(20), 1);  // exit without shutdown
  EXPECT_FALSE(alive(all[2])) << "the run of other.kel outlived the server";
  // The three runs were ended from outside, and an ended run must leave no log message.
  EXPECT_EQ(server.out().find("logMessage"), std::string::npos);
}

TEST(code_lenses, file_uris_name_local_files_only) {
  struct example {
    const char* uri;
    const char* path;  // null: none
  };
  // Escapes are decoded to bytes, the scheme may be in capitals, and localhost counts as this
  // machine. No path comes from another host or scheme, a query, an escape cut short, a URI
  // without the slashes, or %00, which would end a C string early.
  for (const example& e :
       {example{"file:///w/a.kel", "/w/a.kel"}, example{"file://localhost/w/a.kel", "/w/a.kel"},
        example{"FILE:///w/a%20b.kel", "/w/a b.kel"}, example{"file:///w/%C3%A9.kel", "/w/\xc3\xa9.kel"},
        example{"file://host/w/a.kel", nullptr}, example{"untitled:1", nullptr}, example{"file:///w/a%00.kel", nullptr},
        example{"file:///w/a%2", nullptr}, example{"file:///w/a.kel?x", nullptr}, example{"file:w/a.kel", nullptr},
        example{"https:///w/a.kel", nullptr}}) {
    SCOPED_TRACE(e.uri);
    std::optional<std::string> path = file_path_of(e.uri);
    if (e.path == nullptr)
      EXPECT_FALSE(path.has_value()) << *path;
    else
      EXPECT_EQ(path, std::optional<std::string>(e.path));
  }
}

}  // namespace
