#include "kelrun/why_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "messages/message_index.h"
#include "runner/exit_status.h"

namespace {

constexpr char why_usage[] = "usage: kelrun --why ID";

int why_usage_error(const std::string& what) {
  std::fprintf(stderr, "kelrun: %s (%s)\n", what.c_str(), why_usage);
  return exit_status::trouble;
}

std::string every_id() {
  std::string all;
  for (const message_entry& e : message_entries()) all += (all.empty() ? "" : ", ") + e.id;
  return all;
}

}  // namespace

bool asks_why(int argc, char** argv) {
  return argc >= 2 && (std::string_view(argv[1]) == "--why" || std::string_view(argv[1]).starts_with("--why="));
}

int why_command(int argc, char** argv) {
  std::string_view first = argv[1];
  std::string id;
  if (first == "--why") {
    if (argc != 3) return why_usage_error(argc < 3 ? "--why names a message" : "--why names one message");
    id = argv[2];
  } else {
    if (argc != 2) return why_usage_error("--why names one message");
    id = std::string(first.substr(6));
  }
  const message_entry* entry = message_entry_named(id);
  if (entry == nullptr) return why_usage_error("no message is named '" + id + "'; the names are " + every_id());
  std::string text = entry_text(*entry);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "kelrun: standard output: %s\n", std::strerror(errno));
    return exit_status::trouble;
  }
  return exit_status::halted;
}
