#include "lsp/server.h"

#include <iostream>
#include <new>
#include <utility>

#include "lsp/changes.h"
#include "lsp/features.h"
#include "lsp/message_parse.h"
#include "lsp/params.h"

#ifndef KELC_VERSION
#define KELC_VERSION "unknown"
#endif

namespace {

bool valid_id(const json& id) { return id.is_string() || id.is_number_integer(); }

// What went wrong, in words for the user.
std::string reason(const std::exception& e) {
  return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "memory exhausted" : e.what();
}

// The JSON library parses nested arrays and objects by recursion: a body
// of a million '[' would overflow the stack. No message of the protocol
// nests deeper than a few levels.
constexpr int deepest_nesting = 256;

}  // namespace

// Full document sync: a change compiles the whole source again, which
// takes well under a millisecond for a source of a few thousand lines.
json capabilities(position_encoding encoding) {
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
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
          {"documentFormattingProvider", true},
          {"documentRangeFormattingProvider", true},
          {"inlayHintProvider", true},
          {"callHierarchyProvider", true},
          {"codeLensProvider", {{"resolveProvider", false}}},
          {"executeCommandProvider", {{"commands", run_commands()}}},
          {"semanticTokensProvider", {{"legend", semantic_tokens_legend()}, {"full", true}}}};
}

server::server(const compiler* setting, std::function<void(std::string, const std::string&)> sender)
    : send_(std::move(sender)) {
  session_.setting = setting;
  session_.notify = [this](const std::string& method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  };
  session_.runs.ask = [this](const std::string& method) {
    send({{"jsonrpc", "2.0"}, {"id", "kel-lsp-" + std::to_string(++asked_)}, {"method", method}});
  };
  auto feature = [this](json (*answer)(session&, const json&)) {
    return method{kind::request, false,
                  [this, answer](const json& params) { return result(answer(session_, params)); }};
  };
  auto text_feature = [this](json_text (*answer)(session&, const json&)) {
    return method{kind::request, false,
                  [this, answer](const json& params) { return result(answer(session_, params)); }};
  };
  auto act = [this](void (server::*acting)(const json&)) {
    return method{kind::notification, false, [this, acting](const json& params) {
                    (this->*acting)(params);
                    return result(json());
                  }};
  };
  methods_ = {
      {"initialize", {kind::request, true, [this](const json& params) { return result(initialize(params)); }}},
      {"shutdown",
       {kind::request, false,
        [this](const json&) {
          shut_down_ = true;
          // The runs going on end first, their results sent, or are ended.
          session_.runs.children.wait(std::chrono::seconds(5));
          return result(json());
        }}},
      {"exit",
       {kind::notification, true,
        [this](const json&) {
          exited_ = true;
          return result(json());
        }}},
      {"textDocument/didOpen", act(&server::open)},
      {"textDocument/didChange", act(&server::change)},
      {"textDocument/didClose", act(&server::close)},
      {"workspace/didChangeConfiguration", act(&server::configure)},
      {"textDocument/definition", feature(definition)},
      {"textDocument/references", text_feature(references)},
      {"textDocument/documentHighlight", feature(document_highlight)},
      {"textDocument/hover", feature(hover)},
      {"textDocument/formatting", feature(formatting)},
      {"textDocument/rangeFormatting", feature(range_formatting)},
      {"textDocument/inlayHint", feature(inlay_hints)},
      {"textDocument/semanticTokens/full", feature(semantic_tokens)},
      {"textDocument/prepareCallHierarchy", feature(prepare_call_hierarchy)},
      {"callHierarchy/incomingCalls", feature(incoming_calls)},
      {"callHierarchy/outgoingCalls", feature(outgoing_calls)},
      {"textDocument/prepareRename", feature(prepare_rename)},
      {"textDocument/rename", text_feature(rename)},
      {"textDocument/documentSymbol", feature(document_symbols)},
      {"textDocument/completion", feature(completion)},
      {"textDocument/foldingRange", feature(folding_ranges)},
      {"textDocument/codeAction", feature(code_actions)},
      {"textDocument/codeLens", feature(code_lenses)},
      {"workspace/executeCommand", feature(execute_command)},
  };
  // initialized, $/cancelRequest (every request is answered before the
  // next is read), $/setTrace, didSave and the rest: nothing to do.
}

server::~server() { session_.runs.children.cancel_all(); }

// Whatever goes wrong while a message is taken (its parse, its answer, the
// error answer itself) leaves the server reading the next one.
void server::receive(const frame& received) {
  try {
    if (received.status == frame_status::bad_frame) return fail(nullptr, error_code::parse_error, received.problem);
    if (received.status != frame_status::message) return;
    if (nests_deeper_than(received.body, deepest_nesting))
      return fail(nullptr, error_code::parse_error,
                  "the message nests deeper than " + std::to_string(deepest_nesting) + " levels");
    json parsed = parse_message(received.body);
    if (parsed.is_discarded()) return fail(nullptr, error_code::parse_error, "the message is not valid JSON");
    message(std::move(parsed));
  } catch (const std::exception& e) {
    std::cerr << "kel-lsp: a message was dropped: " << reason(e) << '\n';
  }
}

void server::message(json received) {
  if (!received.is_object()) return fail(nullptr, error_code::invalid_request, "a message is a JSON object");
  auto id = received.find("id");
  bool has_id = id != received.end();
  if (has_id && !valid_id(*id)) return fail(nullptr, error_code::invalid_request, "an id is a string or an integer");
  json answer_to = has_id ? *id : json(nullptr);
  auto version = received.find("jsonrpc");
  if (version == received.end() || *version != "2.0")
    return fail(answer_to, error_code::invalid_request, "\"jsonrpc\" is not \"2.0\"");
  auto name = received.find("method");
  if (name == received.end()) {
    bool response = has_id && (received.contains("result") || received.contains("error"));
    if (!response) fail(answer_to, error_code::invalid_request, "the message has no method");
    return;  // an answer to a request of ours: none are sent
  }
  if (!name->is_string()) return fail(answer_to, error_code::invalid_request, "\"method\" is not a string");
  auto params = received.find("params");
  // Moved, not copied: a didChange's params hold the document's whole text.
  json given = params == received.end() ? json(nullptr) : std::move(*params);
  if (has_id) return request(*id, name->get<std::string>(), given);
  notification(name->get<std::string>(), given);
}

const server::method* server::method_named(const std::string& name, kind is) const {
  auto found = methods_.find(name);
  return found == methods_.end() || found->second.is != is ? nullptr : &found->second;
}

void server::request(const json& id, const std::string& name, const json& params) {
  const method* found = method_named(name, kind::request);
  if (found == nullptr || !found->any_time) {
    if (!initialized_) return fail(id, error_code::server_not_initialized, "the server is not initialized");
    if (shut_down_) return fail(id, error_code::invalid_request, "the server is shutting down");
  }
  if (found == nullptr) return fail(id, error_code::method_not_found, "unknown method " + name);
  session_.runs.after_answer.clear();  // a request that fails starts nothing
  try {
    respond(id, found->run(params));
    start_runs_asked_for();
  } catch (const request_error& e) {
    fail(id, e.code, e.what());
  } catch (const json::exception& e) {
    fail(id, error_code::invalid_params, e.what());
  } catch (const std::exception& e) {
    fail(id, error_code::internal_error, name + " failed: " + reason(e));
  }
}

// A command's run starts after its answer, which it must not overtake.
void server::start_runs_asked_for() {
  std::vector<std::function<void()>> starts;
  starts.swap(session_.runs.after_answer);
  for (const std::function<void()>& start : starts) start();
}

void server::notification(const std::string& name, const json& params) {
  const method* found = method_named(name, kind::notification);
  if (found == nullptr) return;
  if (!found->any_time && (!initialized_ || shut_down_)) return;
  try {
    found->run(params);
  } catch (const std::exception& e) {
    // A notification has no answer; the client's log shows this.
    std::cerr << "kel-lsp: " << name << " ignored: " << reason(e) << '\n';
  }
}

json server::initialize(const json& params) {
  if (initialized_) throw request_error(error_code::invalid_request, "the server is already initialized");
  if (!params.is_object()) throw invalid_params("the params of initialize are not an object");
  const json* general = nullptr;
  if (const json* capabilities = optional_member(params, "capabilities"))
    general = optional_member(*capabilities, "general");
  const json* offered = general != nullptr ? optional_member(*general, "positionEncodings") : nullptr;
  if (offered != nullptr && offered->is_array())
    for (const json& encoding : *offered)
      if (encoding == "utf-8") session_.encoding = position_encoding::utf8;
  if (const json* capabilities = optional_member(params, "capabilities")) {
    if (capabilities->is_object() && capabilities->contains(json::json_pointer("/workspace/codeLens/refreshSupport")))
      session_.runs.refresh = capabilities->at(json::json_pointer("/workspace/codeLens/refreshSupport")) == true;
  }
  initialized_ = true;
  json answer = {{"capabilities", capabilities(session_.encoding)},
                 {"serverInfo", {{"name", "kel-lsp"}, {"version", KELC_VERSION}}}};
  if (const json* options = optional_member(params, "initializationOptions")) {
    if (options->is_object() && options->contains("compiler"))
      session_.setting = setting_named((*options)["compiler"], "initializationOptions.compiler");
    if (options->is_object()) read_inlay_hints(*options);
    if (options->is_object()) read_run_settings(*options);
  }
  return answer;
}

// A document whose open or change fails is forgotten: the server keeps no
// text that is not the editor's, and no request is answered from one.
void server::open(const json& params) {
  const json& item = member(params, "textDocument");
  std::string uri = string_member(item, "uri");
  try {
    const json& version = member(item, "version");
    if (!version.is_number_integer()) throw invalid_params("\"version\" is not an integer");
    publish(session_.documents.put(uri, string_member(item, "text"), version.get<std::int64_t>(), session_.setting,
                                   session_.encoding));
  } catch (const std::exception& e) {
    forget(uri, reason(e));
    throw;
  }
}

// The changes apply all or not at all: a range past the end of the text
// refuses the whole change, and the document with it.
void server::change(const json& params) {
  const json& item = member(params, "textDocument");
  std::string uri = string_member(item, "uri");
  const document* was = session_.documents.find(uri);
  if (was == nullptr) throw invalid_params("the document is not open");
  try {
    const json& version = member(item, "version");
    if (!version.is_number_integer()) throw invalid_params("\"version\" is not an integer");
    std::string text = changed_text(was->text, member(params, "contentChanges"), session_.encoding);
    publish(
        session_.documents.put(uri, std::move(text), version.get<std::int64_t>(), session_.setting, session_.encoding));
  } catch (const std::exception& e) {
    forget(uri, reason(e));
    throw;
  }
}

void server::close(const json& params) {
  std::string uri = string_member(member(params, "textDocument"), "uri");
  if (!session_.documents.close(uri)) throw invalid_params("the document " + uri + " is not open");
  forget_runs(session_, uri);
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"diagnostics", json::array()}}}},
       uri);
}

// The document is closed on the server's side (if it was open), its
// diagnostics cleared, and the user told to open it again (which sends its
// whole text).
void server::forget(const std::string& uri, const std::string& why) {
  session_.documents.close(uri);
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"diagnostics", json::array()}}}},
       uri);
  session_.notify(
      "window/showMessage",
      {{"type", 1}, {"message", "kel-lsp: " + uri + " is no longer followed (" + why + "): open it again"}});
}

// kel.compiler in the settings chooses the compiler for every open
// document, which is compiled again.
void server::configure(const json& params) {
  const json* settings = optional_member(params, "settings");
  if (settings == nullptr || !settings->is_object() || !settings->contains("kel")) return;
  const json& kel = (*settings)["kel"];
  if (kel.is_object()) read_inlay_hints(kel);
  if (kel.is_object()) read_run_settings(kel);
  if (!kel.is_object() || !kel.contains("compiler")) return;
  session_.setting = setting_named(kel["compiler"], "kel.compiler");
  for (const std::string& uri : session_.documents.uris()) {
    const document& d = *session_.documents.find(uri);
    try {
      publish(session_.documents.put(uri, d.text, d.version, session_.setting, session_.encoding));
    } catch (const std::exception& e) {
      forget(uri, reason(e));
    }
  }
}

// inlayHints, true or false; another value leaves the setting as it was.
void server::read_inlay_hints(const json& settings) {
  auto found = settings.find("inlayHints");
  if (found != settings.end() && found->is_boolean()) session_.inlay_hints = found->get<bool>();
}

// kelrun, a path or a name looked up in PATH ("" for the one beside
// kel-lsp), and runSeconds, from 1 to 600; another value leaves the
// setting as it was.
void server::read_run_settings(const json& settings) {
  auto kelrun = settings.find("kelrun");
  if (kelrun != settings.end() && kelrun->is_string()) session_.runs.kelrun = kelrun->get<std::string>();
  auto seconds = settings.find("runSeconds");
  if (seconds != settings.end() && seconds->is_number_integer() && *seconds >= 1 && *seconds <= 600)
    session_.runs.seconds = seconds->get<int>();
}

// The setting a client gives: "auto" leaves the choice to each source;
// another name must be one of the three compilers. A name that is none of
// them keeps the compiler as it was, and the user is told.
const compiler* server::setting_named(const json& value, const char* where) {
  if (value.is_string()) {
    std::string name = value.get<std::string>();
    if (name == "auto") return nullptr;
    if (const compiler* named = compiler_named(name)) return named;
  }
  std::string kept = session_.setting == nullptr ? "auto" : std::string(session_.setting->name);
  std::string shown = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (shown.size() > 100) shown = shown.substr(0, 100) + "...";
  session_.notify(
      "window/showMessage",
      {{"type", 2},
       {"message", "kel-lsp: " + std::string(where) + " " + shown +
                       " is not a compiler (kelc, kelc-proc, kelc-basic or auto): the compiler stays " + kept}});
  return session_.setting;
}

void server::publish(const document& d) {
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", d.uri}, {"version", d.version}, {"diagnostics", diagnostics_of(d)}}}},
       d.uri);
}

// A result given as text goes into the answer as it is, with the members
// around it in the order the JSON library writes them.
void server::respond(const json& id, result answer) {
  if (json* tree = std::get_if<json>(&answer)) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(*tree)}});
    return;
  }
  // Put around the text where it is: it may be many megabytes.
  std::string& text = std::get<json_text>(answer).text;
  text.insert(
      0, "{\"id\":" + id.dump(-1, ' ', false, json::error_handler_t::replace) + ",\"jsonrpc\":\"2.0\",\"result\":");
  text += '}';
  send_(std::move(text), {});
}

void server::fail(const json& id, error_code code, const std::string& why) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(code)}, {"message", why}}}});
}

// Text that is not UTF-8 (a stray byte the compiler quotes, a name in a
// source that is not UTF-8) cannot go into JSON as it is: each such byte
// is sent as U+FFFD.
void server::send(const json& body, const std::string& diagnostics_of) {
  std::lock_guard<std::mutex> lock(sending_);
  send_(body.dump(-1, ' ', false, json::error_handler_t::replace), diagnostics_of);
}
