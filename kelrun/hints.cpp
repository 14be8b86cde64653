#include "kelrun/hints.h"

void message_signs::note(std::string_view messages) {
  auto says = [messages](const char* text) { return messages.find(text) != std::string_view::npos; };
  expecting_header = expecting_header || says("expecting INOUT");
  unexpected_end = unexpected_end || says("unexpected $end");
  unexpected_header = unexpected_header || says("unexpected INOUT");
  stack_exhausted = stack_exhausted || says("memory exhausted");
}

std::string hint_for(const message_signs& signs, std::string_view source, bool basic) {
  // First the cause that makes every other message appear.
  if (source.find('\r') != std::string_view::npos)
    return "the source has carriage returns (Windows line ends); save it with plain line feeds";
  // An empty source expects INOUT too, but it is no kelc-basic program.
  if (!basic && signs.expecting_header && !signs.unexpected_end)
    return "a program without an in/out header is run with --basic";
  if (basic && signs.unexpected_header) return "a program with an in/out header is run without --basic";
  if (signs.stack_exhausted)
    return "the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)";
  return "";
}
