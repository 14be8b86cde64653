#include "kelrun/hints.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

bool has_carriage_return(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::find(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\r') !=
         std::istreambuf_iterator<char>();
}

bool says(const std::string& messages, const char* text) { return messages.find(text) != std::string::npos; }

}  // namespace

std::string hint_for(const std::string& messages, const std::string& path, bool basic) {
  // First the cause that makes every other message appear.
  if (has_carriage_return(path))
    return "the source has carriage returns (Windows line ends); save it with plain line feeds";
  // An empty source expects INOUT too, but it is no kelc-basic program.
  if (!basic && says(messages, "expecting INOUT") && !says(messages, "unexpected $end"))
    return "a program without an in/out header is run with --basic";
  if (basic && says(messages, "unexpected INOUT")) return "a program with an in/out header is run without --basic";
  if (says(messages, "memory exhausted"))
    return "the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)";
  return "";
}
