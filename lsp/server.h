// The server: reads each message, answers each request (in the order they
// came) and acts on each notification. Requests and notifications go
// through one table of methods; a message it cannot use gets the
// protocol's error answer when it is a request and is dropped, with a line
// on standard error, when it is a notification. Nothing a client sends
// ends the server but `exit`: whatever a method throws (a wrong parameter,
// memory exhausted) becomes an error answer or that line.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "lsp/json_text.h"
#include "lsp/protocol.h"
#include "lsp/session.h"
#include "lsp/transport.h"

// The capabilities the server offers a client that asks with `encoding`,
// as initialize answers with them.
json capabilities(position_encoding encoding);

class server {
 public:
  // `send` takes each message body to write, in order, and the URI of the
  // document when the message is that document's diagnostics (which a
  // later one supersedes); empty for every other message. `setting` is the
  // compiler chosen on the command line; null: each source chooses.
  server(const compiler* setting, std::function<void(std::string body, const std::string& diagnostics_of)> sender);

  // Ends the code lenses' runs, whose results are no longer sent.
  ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;
  // Lets the code lenses' commands start kelrun (only kel-lsp itself does).
  void allow_runs() { session_.runs.allowed = true; }

  void receive(const frame& received);
  // After `exit`: the status to end with, 0 if `shutdown` came first.
  bool done() const { return exited_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  enum class kind { request, notification };
  // A request's result: a tree, or the text of one (lsp/json_text.h).
  using result = std::variant<json, json_text>;
  struct method {
    kind is;
    bool any_time;  // taken before initialize and after shutdown too
    std::function<result(const json& params)> run;
  };

  void message(json received);
  void request(const json& id, const std::string& name, const json& params);
  void start_runs_asked_for();
  void notification(const std::string& name, const json& params);
  const method* method_named(const std::string& name, kind is) const;
  json initialize(const json& params);
  void open(const json& params);
  void change(const json& params);
  void close(const json& params);
  void configure(const json& params);
  const compiler* setting_named(const json& value, const char* where);
  void read_inlay_hints(const json& settings);
  void read_run_settings(const json& settings);
  void publish(const document& d);
  void forget(const std::string& uri, const std::string& why);
  void respond(const json& id, result answer);
  void fail(const json& id, error_code code, const std::string& why);
  void send(const json& body, const std::string& diagnostics_of = {});

  session session_;
  std::function<void(std::string, const std::string&)> send_;
  std::map<std::string, method, std::less<>> methods_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  std::mutex sending_;          // the runs' threads send too
  std::atomic<long> asked_{0};  // the requests the server sent
};
