#include "kelrun/hints.h"

#include "frontend/tokens.h"

void message_signs::note(const diagnostic& message) {
  if (message.kind == diagnostic_kind::stack_exhausted) stack_exhausted = true;
  if (message.kind != diagnostic_kind::syntax_error) return;
  header_expected = header_expected || message.at_first_token;
  unexpected_end = unexpected_end || message.token_code == END_OF_INPUT;
  unexpected_header = unexpected_header || message.token_code == INOUT;
}

std::string hint_for(const message_signs& signs, std::string_view source, bool basic) {
  // First the cause that makes every other message appear.
  if (source.find('\r') != std::string_view::npos)
    return "the source has carriage returns (Windows line ends); save it with plain line feeds";
  // An empty source lacks the header too, but it is no kelc-basic program.
  if (!basic && signs.header_expected && !signs.unexpected_end)
    return "a program without an in/out header is run with --basic";
  if (basic && signs.unexpected_header) return "a program with an in/out header is run without --basic";
  if (signs.stack_exhausted)
    return "the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)";
  return "";
}
