// Diagnostics: every message of the compiler, its text exactly as the
// compiler writes it (a lexical error's leading newlines and every
// message's trailing newline included), at the line the message names
// and, when the message is about a token on that line (the undeclared
// name, the unexpected token, the stray byte), at that token. A message
// about a token on another line (a store reported when the next line's
// token was read) stays at the named line and points at the token as
// related information. Each has the identifier of its entry in the index
// of messages (kel-messages(7), kelrun --why) as its code, and no
// codeDescription: the index is a manual page with no web address to give
// (hover shows the entry). A syntax error has the notes kelrun writes under
// it (where the parse was and every token it would have taken there,
// explain/syntax_note.h) as related information too. The count of syntax errors is part of the message
// before it: the syntax error's diagnostic ends with its count line. The
// kind, line and token of each message are the compile's own
// (describe/description.h); the texts are never read again. The grouping
// warnings follow (lsp/grouping_warnings.h).
//
// A document can hold a message per byte (a file of stray characters):
// at most `most_published` diagnostics are sent, the last of them saying
// how many more there are, so that the answer and its memory stay within
// bounds however large the document.
#include "explain/syntax_note.h"
#include "lsp/features.h"
#include "lsp/grouping_warnings.h"
#include "lsp/params.h"
#include "messages/message_index.h"

namespace {

constexpr int error_severity = 1;
constexpr int information_severity = 3;
constexpr std::size_t most_published = 1000;

// The count line goes with the syntax error before it.
bool joins_the_one_before(const diagnostic& message) { return message.kind == diagnostic_kind::syntax_error_count; }

void append_message(json& made, std::string_view text) {
  made["message"] = made["message"].get<std::string>() + std::string(text);
}

// The compiler's line `line` from its first token to its end.
json line_range(const document& d, std::uint32_t line) {
  std::uint64_t begin = d.lines.offset_of_compiler_line(line);
  std::uint64_t end = d.text.find('\n', begin);
  if (end == std::string::npos) end = d.text.size();
  if (end > begin && d.text[end - 1] == '\r') --end;
  while (begin < end && (d.text[begin] == ' ' || d.text[begin] == '\t')) ++begin;
  return range_json(d, begin, end);
}

// The notes on where the parse stopped, each at what it is about.
void add_syntax_notes(const document& d, json& made) {
  const std::optional<parse_stop>& stop = d.diagnosed().description.syntax_error;
  if (!stop) return;
  if (!made.contains("relatedInformation")) made["relatedInformation"] = json::array();
  for (const syntax_note& note : syntax_notes(d.chosen, *stop, d.text))
    made["relatedInformation"].push_back({{"location", location_json(d, note.at)}, {"message", note.text}});
}

}  // namespace

json diagnostics_of(const document& d) {
  json found = json::array();
  std::string source(d.chosen.name);
  const auto& messages = d.diagnosed().description.diagnostics;
  std::size_t shown = 0;
  for (; shown < messages.size() && found.size() < most_published; ++shown) {
    const diagnostic& message = messages[shown];
    std::string_view text = message.text_in(d.diagnosed().diagnostics);
    std::uint32_t line = message.line;
    if (joins_the_one_before(message) && !found.empty()) {
      append_message(found.back(), text);
      continue;
    }
    json made = {{"severity", error_severity}, {"source", source}, {"message", std::string(text)}};
    if (const message_entry* entry = message_entry_of(message.kind)) made["code"] = entry->id;
    if (line == 0) {
      made["range"] = range_json(d, 0, 0);
    } else if (message.token && message.token->line == line) {
      made["range"] = range_json(d, *message.token);
    } else {
      made["range"] = line_range(d, line);
      if (message.token)
        made["relatedInformation"] = json::array(
            {{{"location", location_json(d, *message.token)}, {"message", "the token the message is about"}}});
    }
    if (message.kind == diagnostic_kind::syntax_error) add_syntax_notes(d, made);
    found.push_back(std::move(made));
  }
  // The count line of the last shown syntax error is part of it.
  if (shown < messages.size() && joins_the_one_before(messages[shown]) && !found.empty()) {
    append_message(found.back(), messages[shown].text_in(d.diagnosed().diagnostics));
    ++shown;
  }
  std::size_t left = 0;  // diagnostics not shown: the messages that would begin one
  for (std::size_t i = shown; i < messages.size(); ++i) left += joins_the_one_before(messages[i]) ? 0 : 1;
  std::size_t warnings = 0;
  std::size_t before_warnings = found.size();
  for (json& warning : grouping_warnings(d, most_published - std::min(most_published, found.size()), warnings))
    found.push_back(std::move(warning));
  left += warnings - (found.size() - before_warnings);
  if (left != 0)
    found.push_back(
        {{"range", found.empty() ? range_json(d, 0, 0) : found.back()["range"]},
         {"severity", information_severity},
         {"source", "kel-lsp"},
         {"message", std::to_string(left) + " more " + (left == 1 ? "diagnostic is" : "diagnostics are") +
                         " not shown: only the first " + std::to_string(most_published) + " of a document are"}});
  return found;
}
