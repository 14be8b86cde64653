// kel-lsp: a language server for kel, speaking the language server
// protocol on standard input and output.
//
//   kel-lsp [--compiler kelc|kelc-proc|kelc-basic|auto] [--stdio]
//
// Each open source is compiled, as the chosen compiler would, through
// describe/ at every change; diagnostics, navigation, rename, hover,
// symbols, completion and folding come from that compile. See
// man/kel-lsp.1. Status: 0 after shutdown and exit, 1 after an exit
// without shutdown or the end of the input, 2 for a wrong command line.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>

#include "lsp/outbox.h"
#include "lsp/server.h"
#include "lsp/transport.h"

namespace {

// Messages over this size are refused unread: 64 MiB holds a source of a
// million lines and more.
constexpr std::size_t largest_message = std::size_t{64} << 20;

constexpr const char* usage = "usage: kel-lsp [--compiler kelc|kelc-proc|kelc-basic|auto] [--stdio]\n";

std::size_t read_input(char* into, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(0, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

// The compiler named on the command line; false for a wrong command line.
bool parse_arguments(int argc, char** argv, const compiler*& setting) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--stdio") continue;  // the only transport; some clients name it
    std::string_view name;
    if (argument == "--compiler" && i + 1 < argc) {
      name = argv[++i];
    } else if (argument.starts_with("--compiler=")) {
      name = argument.substr(std::strlen("--compiler="));
    } else {
      return false;
    }
    if (name == "auto") {
      setting = nullptr;
      continue;
    }
    setting = compiler_named(name);
    if (setting == nullptr) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const compiler* setting = nullptr;
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (!parse_arguments(argc, argv, setting)) {
    std::cerr << usage;
    return 2;
  }
  // A client that goes away makes writes fail; they must not end the
  // process before it has read its input to the end.
  signal(SIGPIPE, SIG_IGN);
  int status = 1;
  {
    outbox out(1);
    server serving(setting, [&out](std::string body) { out.post(framed(body)); });
    message_reader reader(read_input, largest_message);
    for (;;) {
      frame next = reader.next();
      if (next.status == frame_status::end) break;
      serving.receive(next);
      if (serving.done()) {
        status = serving.exit_status();
        break;
      }
    }
  }  // the outbox writes what is queued before it goes
  return status;
}
