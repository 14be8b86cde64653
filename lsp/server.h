// The server: reads each message, answers each request (in the order they
// came) and acts on each notification. A message it cannot use gets the
// protocol's error answer when it is a request and is dropped when it is a
// notification; nothing a client sends ends the server but `exit`.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "lsp/protocol.h"
#include "lsp/session.h"
#include "lsp/transport.h"

class server {
 public:
  // `send` takes each message body to write, in order. `setting` is the
  // compiler chosen on the command line; null: each source chooses.
  server(const compiler* setting, std::function<void(std::string)> sender);

  void receive(const frame& received);
  // After `exit`: the status to end with, 0 if `shutdown` came first.
  bool done() const { return exited_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  using handler = json (*)(session&, const json&);

  void message(const json& received);
  void request(const json& id, const std::string& method, const json& params);
  void notification(const std::string& method, const json& params);
  json initialize(const json& params);
  void open(const json& params);
  void change(const json& params);
  void close(const json& params);
  void configure(const json& params);
  void publish(const document& d);
  void respond(const json& id, json result);
  void fail(const json& id, error_code code, const std::string& why);
  void send(const json& body);

  session session_;
  std::function<void(std::string)> send_;
  std::map<std::string, handler, std::less<>> features_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
};
