/*
 * Answers --why by looking the ID up in the message index and writing its entry to standard
 * output. asks_why must have returned true before why_command runs, since the latter reads
 * `argv[1]` without a check. Wrong usage and failed output both return `exit_status::trouble`.
 */
#include "kelrun/why_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "messages/message_index.h"
#include "runner/exit_status.h"
#include "runner/kelrun_message.h"

namespace {

constexpr char why_usage[] = "usage: kelrun --why ID";

template <class... T>
int why_usage_error(kelrun_message form, const T&... parts) {
  write_message(kelrun_message::usage_line, message_text(form, parts...), why_usage);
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
    if (argc != 3) return why_usage_error(argc < 3 ? kelrun_message::usage_why_no_id : kelrun_message::usage_why_ids);
    id = argv[2];
  } else {
    if (argc != 2) return why_usage_error(kelrun_message::usage_why_ids);
    // Drops the six characters of `--why=`. Nothing may be left, and the lookup then decides about
    // the empty ID.
    id = std::string(first.substr(6));
  }
  const message_entry* entry = message_entry_named(id);
  if (entry == nullptr) return why_usage_error(kelrun_message::usage_why_unknown, id, every_id());
  std::string text = entry_text(*entry);
  // Output is buffered, so a full disk may show up only at the flush; both results are checked.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    write_message(kelrun_message::standard_output, std::strerror(errno));
    return exit_status::trouble;
  }
  return exit_status::halted;
}
