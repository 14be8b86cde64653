#include "kelrun/hints.h"

namespace {

bool says(const std::string& messages, const char* text) { return messages.find(text) != std::string::npos; }

}  // namespace

std::string hint_for(const std::string& messages, std::string_view source, bool basic) {
  // First the cause that makes every other message appear.
  if (source.find('\r') != std::string_view::npos)
    return "the source has carriage returns (Windows line ends); save it with plain line feeds";
  // An empty source expects INOUT too, but it is no kelc-basic program.
  if (!basic && says(messages, "expecting INOUT") && !says(messages, "unexpected $end"))
    return "a program without an in/out header is run with --basic";
  if (basic && says(messages, "unexpected INOUT")) return "a program with an in/out header is run without --basic";
  if (says(messages, "memory exhausted"))
    return "the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)";
  return "";
}
