/*
 * Speaks JSON-RPC to one client: it checks each message's envelope, obeys the order of initialize,
 * shutdown and exit, and keeps the open documents compiled. A frame goes from receive through
 * message to request or notification. Feature requests are looked up in a table and go back by
 * respond or fail; document notifications store a new compilation and publish its diagnostics.
 * Both share session_, so a feature sees the documents, encoding and compiler setting left by
 * earlier messages.
 */
#include "lsp/server.h"

#include <iostream>

#include "lsp/features.h"
#include "lsp/params.h"

#ifndef KELC_VERSION
#define KELC_VERSION "unknown"
#endif

namespace {

bool valid_id(const json& id) { return id.is_string() || id.is_number_integer(); }

// The JSON library parses nested arrays and objects by recursion: a body
// of a million '[' would overflow the stack. No message of the protocol
// nests deeper than a few levels.
constexpr int deepest_nesting = 256;

// Counts open brackets outside strings in one pass, without recursion: 256 levels pass and the
// 257th returns true. Kinds are not matched and depth may go below zero, since the parser stops at
// the first wrong closer anyway.
bool nests_too_deep(std::string_view body) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '[' || c == '{') {
      if (++depth > deepest_nesting) return true;
    }
    if (c == ']' || c == '}') --depth;
  }
  return false;
}

// The setting a client gives: "auto" (or nothing) leaves the choice to each
// source; another name must be one of the three compilers.
const compiler* setting_named(const json& value, const compiler* otherwise) {
  if (!value.is_string()) return otherwise;
  std::string name = value.get<std::string>();
  // Null is a real choice here, not a failure, so an unknown name must return `otherwise` instead:
  // a misspelt compiler keeps the present setting.
  if (name == "auto") return nullptr;
  const compiler* named = compiler_named(name);
  return named != nullptr ? named : otherwise;
}

// The capabilities this server offers. Full document sync: a change
// compiles the whole source again, which takes well under a millisecond
// for a source of a few thousand lines.
json capabilities(position_encoding encoding) {
  // The encoding must be settled before this is called, as the client measures positions by the
  // answer.
  return {{"positionEncoding", encoding == position_encoding::utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"documentHighlightProvider", true},
          {"hoverProvider", true},
          {"renameProvider", {{"prepareProvider", true}}},
          {"documentSymbolProvider", true},
          {"completionProvider", json::object()},
          {"foldingRangeProvider", true},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}};
}

// Applies one entry of didChange's contentChanges to `text`.
void apply_change(std::string& text, const json& change, position_encoding encoding) {
  std::string replacement = string_member(change, "text");
  const json* range = optional_member(change, "range");
  if (range == nullptr) {
    text = std::move(replacement);
    return;
  }
  line_index lines(text, encoding);
  auto offset = [&](const char* end) {
    const json& at = member(*range, end);
    return lines.offset_of({unsigned_member(at, "line"), unsigned_member(at, "character")});
  };
  std::uint64_t begin = offset("start");
  std::uint64_t finish = offset("end");
  // With begin 5 and finish 3 the unsigned difference below would wrap to a huge count, and
  // replace would cut everything from 5 to the end.
  if (finish < begin) throw invalid_params("the range of a change ends before it starts");
  text.replace(begin, finish - begin, replacement);
}

}  // namespace

server::server(const compiler* setting, std::function<void(std::string)> sender) : send_(std::move(sender)) {
  session_.setting = setting;
  // The lambda holds `this`, so the server must stay where it was built: the notify of a copy
  // would still send through the original.
  session_.notify = [this](const std::string& method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  };
  // initialize and shutdown are absent because request handles them itself. A new feature needs an
  // entry here and one in capabilities.
  features_ = {
      {"textDocument/definition", definition},
      {"textDocument/references", references},
      {"textDocument/documentHighlight", document_highlight},
      {"textDocument/hover", hover},
      {"textDocument/prepareRename", prepare_rename},
      {"textDocument/rename", rename},
      {"textDocument/documentSymbol", document_symbols},
      {"textDocument/completion", completion},
      {"textDocument/foldingRange", folding_ranges},
      {"textDocument/codeAction", code_actions},
  };
}

void server::receive(const frame& received) {
  if (received.status == frame_status::bad_frame) return fail(nullptr, error_code::parse_error, received.problem);
  if (received.status != frame_status::message) return;
  // This must come before the parse it protects. The id is still unread, so the error carries a
  // null one.
  if (nests_too_deep(received.body))
    return fail(nullptr, error_code::parse_error,
                "the message nests deeper than " + std::to_string(deepest_nesting) + " levels");
  json parsed = json::parse(received.body, nullptr, false);
  if (parsed.is_discarded()) return fail(nullptr, error_code::parse_error, "the message is not valid JSON");
  message(parsed);
}

void server::message(const json& received) {
  if (!received.is_object()) return fail(nullptr, error_code::invalid_request, "a message is a JSON object");
  auto id = received.find("id");
  bool has_id = id != received.end();
  if (has_id && !valid_id(*id)) return fail(nullptr, error_code::invalid_request, "an id is a string or an integer");
  // Without an id, envelope errors still go out, with a null id: a bare {"method":"exit"} is
  // answered with an error for its missing version and does not end the server.
  json answer_to = has_id ? *id : json(nullptr);
  auto version = received.find("jsonrpc");
  if (version == received.end() || *version != "2.0")
    return fail(answer_to, error_code::invalid_request, "\"jsonrpc\" is not \"2.0\"");
  auto method = received.find("method");
  if (method == received.end()) {
    // An answer must not be answered in turn, so it is dropped; an id with neither result nor
    // error is a broken request and gets an error.
    bool response = has_id && (received.contains("result") || received.contains("error"));
    if (!response) fail(answer_to, error_code::invalid_request, "the message has no method");
    return;  // an answer to a request of ours: none are sent
  }
  if (!method->is_string()) return fail(answer_to, error_code::invalid_request, "\"method\" is not a string");
  auto params = received.find("params");
  json given = params == received.end() ? json(nullptr) : *params;
  if (has_id) return request(*id, method->get<std::string>(), given);
  try {
    notification(method->get<std::string>(), given);
  } catch (const std::exception& e) {
    // A notification has no answer; the client's log shows this.
    std::cerr << "kel-lsp: " << method->get<std::string>() << " ignored: " << e.what() << '\n';
  }
}

void server::request(const json& id, const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) return fail(id, error_code::invalid_request, "the server is already initialized");
    try {
      // initialize sets initialized_ as its last step, so when it throws the client may try again.
      return respond(id, initialize(params));
    } catch (const request_error& e) {
      return fail(id, e.code, e.what());
    }
  }
  if (!initialized_) return fail(id, error_code::server_not_initialized, "the server is not initialized");
  if (shut_down_) return fail(id, error_code::invalid_request, "the server is shutting down");
  if (method == "shutdown") {
    // Later requests are refused and notifications other than exit dropped, but the server runs
    // until exit, whose status becomes 0 through this flag.
    shut_down_ = true;
    return respond(id, nullptr);
  }
  auto feature = features_.find(method);
  if (feature == features_.end()) return fail(id, error_code::method_not_found, "unknown method " + method);
  try {
    // The feature finishes before respond is entered, so one that throws has sent no answer yet
    // and fail can give it.
    respond(id, feature->second(session_, params));
  } catch (const request_error& e) {
    fail(id, e.code, e.what());
  } catch (const json::exception& e) {
    fail(id, error_code::invalid_params, e.what());
  }
}

void server::notification(const std::string& method, const json& params) {
  // Taken in any state, even before initialize, when the exit status is 1.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") return open(params);
  if (method == "textDocument/didChange") return change(params);
  if (method == "textDocument/didClose") return close(params);
  if (method == "workspace/didChangeConfiguration") return configure(params);
  // initialized, $/cancelRequest (every request is answered before the
  // next is read), $/setTrace, didSave and the rest: nothing to do.
}

json server::initialize(const json& params) {
  if (!params.is_object()) throw invalid_params("the params of initialize are not an object");
  const json* general = nullptr;
  if (const json* capabilities = optional_member(params, "capabilities"))
    general = optional_member(*capabilities, "general");
  const json* offered = general != nullptr ? optional_member(*general, "positionEncodings") : nullptr;
  // Any mention of utf-8 wins, whatever its place: ["utf-16", "utf-8"] selects utf-8. Without one
  // the session keeps utf-16.
  if (offered != nullptr && offered->is_array())
    for (const json& encoding : *offered)
      if (encoding == "utf-8") session_.encoding = position_encoding::utf8;
  if (const json* options = optional_member(params, "initializationOptions"))
    if (options->is_object() && options->contains("compiler"))
      session_.setting = setting_named((*options)["compiler"], session_.setting);
  initialized_ = true;
  return {{"capabilities", capabilities(session_.encoding)},
          {"serverInfo", {{"name", "kel-lsp"}, {"version", KELC_VERSION}}}};
}

void server::open(const json& params) {
  const json& item = member(params, "textDocument");
  const json& version = member(item, "version");
  if (!version.is_number_integer()) throw invalid_params("\"version\" is not an integer");
  // The arguments are evaluated before put runs, so if reading one throws, nothing is stored.
  publish(session_.documents.put(string_member(item, "uri"), string_member(item, "text"), version.get<std::int64_t>(),
                                 session_.setting, session_.encoding));
}

void server::change(const json& params) {
  const json& item = member(params, "textDocument");
  const document* was = session_.documents.find(string_member(item, "uri"));
  if (was == nullptr) throw invalid_params("the document is not open");
  const json& version = member(item, "version");
  if (!version.is_number_integer()) throw invalid_params("\"version\" is not an integer");
  const json& changes = member(params, "contentChanges");
  if (!changes.is_array()) throw invalid_params("\"contentChanges\" is not an array");
  // Changes go into a copy: if the third of three throws, the stored document keeps its text and
  // version.
  std::string text = was->text;
  for (const json& one : changes) apply_change(text, one, session_.encoding);
  publish(session_.documents.put(was->uri, std::move(text), version.get<std::int64_t>(), session_.setting,
                                 session_.encoding));
}

void server::close(const json& params) {
  std::string uri = string_member(member(params, "textDocument"), "uri");
  if (!session_.documents.close(uri)) throw invalid_params("the document " + uri + " is not open");
  // The empty list clears the diagnostics the client still shows for the document.
  session_.notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

// kel.compiler in the settings chooses the compiler for every open
// document, which is compiled again.
void server::configure(const json& params) {
  const json* settings = optional_member(params, "settings");
  if (settings == nullptr || !settings->is_object() || !settings->contains("kel")) return;
  const json& kel = (*settings)["kel"];
  if (!kel.is_object() || !kel.contains("compiler")) return;
  session_.setting = setting_named(kel["compiler"], session_.setting);
  for (const std::string& uri : session_.documents.uris()) {
    const document& was = *session_.documents.find(uri);
    // The version stays, as the text has not changed. This runs even if the setting came out the
    // same, for example after an unknown name.
    publish(session_.documents.put(uri, was.text, was.version, session_.setting, session_.encoding));
  }
}

void server::publish(const document& d) {
  session_.notify("textDocument/publishDiagnostics",
                  {{"uri", d.uri}, {"version", d.version}, {"diagnostics", diagnostics_of(d)}});
}

void server::respond(const json& id, json result) {
  // A null result, as shutdown gives, is still written as a member: JSON-RPC requires result in a
  // successful answer.
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void server::fail(const json& id, error_code code, const std::string& why) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(code)}, {"message", why}}}});
}

// Text that is not UTF-8 (a stray byte the compiler quotes, a name in a
// source that is not UTF-8) cannot go into JSON as it is: each such byte
// is sent as U+FFFD.
void server::send(const json& body) { send_(body.dump(-1, ' ', false, json::error_handler_t::replace)); }
