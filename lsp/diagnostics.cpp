// Diagnostics: every message of the compiler, its text exactly as the
// compiler writes it (a lexical error's leading newlines and every
// message's trailing newline included), at the line the message quotes
// and, when the message is about a token on that line (the undeclared
// name, the unexpected token, the stray byte), at that token. A message
// about a token on another line (a store reported when the next line's
// token was read) stays at the quoted line and points at the token as
// related information. The count of syntax errors, which quotes no line,
// goes with the error before it. The grouping warnings follow
// (lsp/grouping_warnings.h).
#include "lsp/features.h"
#include "lsp/grouping_warnings.h"
#include "lsp/params.h"

namespace {

constexpr int error_severity = 1;

// The N of "(Line N)" or "(line N)"; 0 if the text quotes no line.
std::uint32_t quoted_line(std::string_view text) {
  for (std::string_view start : {"(Line ", "(line "}) {
    std::size_t at = text.find(start);
    if (at == std::string_view::npos) continue;
    std::uint64_t line = 0;
    for (at += start.size(); at < text.size() && text[at] >= '0' && text[at] <= '9' && line <= UINT32_MAX; ++at)
      line = line * 10 + static_cast<std::uint64_t>(text[at] - '0');
    return line <= UINT32_MAX ? static_cast<std::uint32_t>(line) : 0;
  }
  return 0;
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

}  // namespace

json diagnostics_of(const document& d) {
  json found = json::array();
  json last_range = range_json(d, 0, 0);
  std::string source(compiler_name(d.chosen));
  for (const diagnostic& message : d.described.description.diagnostics) {
    std::string_view text = message.text_in(d.described.diagnostics);
    json made = {{"severity", error_severity}, {"source", source}, {"message", std::string(text)}};
    std::uint32_t line = quoted_line(text);
    if (line == 0) {
      made["range"] = last_range;
    } else if (message.token && message.token->line == line) {
      made["range"] = range_json(d, *message.token);
    } else {
      made["range"] = line_range(d, line);
      if (message.token)
        made["relatedInformation"] = json::array(
            {{{"location", location_json(d, *message.token)}, {"message", "the token the message is about"}}});
    }
    last_range = made["range"];
    found.push_back(std::move(made));
  }
  for (json& warning : grouping_warnings(d)) found.push_back(std::move(warning));
  return found;
}
