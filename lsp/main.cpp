// kel-lsp: a language server for kel, speaking the language server
// protocol on standard input and output.
//
//   kel-lsp [--compiler kelc|kelc-proc|kelc-basic|auto] [--max-unread MiB] [--stdio]
//
// Each open source is compiled, as the chosen compiler would, through
// describe/ at every change; diagnostics, navigation, rename, hover,
// symbols, completion and folding come from that compile. See
// man/kel-lsp.1. Status: 0 after shutdown and exit, 1 after an exit
// without shutdown, the end of the input or a client that left too much
// unread, 2 for a wrong command line.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

#include "lsp/outbox.h"
#include "lsp/server.h"
#include "lsp/transport.h"

#ifndef KELC_VERSION
#define KELC_VERSION "unknown"
#endif

namespace {

// Messages over this size are refused unread: 64 MiB holds a source of a
// million lines and more.
constexpr std::size_t largest_message = std::size_t{64} << 20;
// Answers a client may leave unread before the server takes it as gone.
constexpr std::size_t default_unread_mib = 256;

constexpr const char* usage =
    "usage: kel-lsp [--compiler kelc|kelc-proc|kelc-basic|auto] [--max-unread MiB] [--stdio]\n";

std::size_t read_input(char* into, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(0, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

struct settings {
  const compiler* compiler_set = nullptr;
  std::size_t unread_mib = default_unread_mib;
};

// The value of `--name value` or `--name=value`; false if `argument` is
// not that option. `i` moves past a value given as the next argument.
bool option_value(std::string_view name, int argc, char** argv, int& i, std::string_view& value, bool& missing) {
  std::string_view argument = argv[i];
  if (argument == name) {
    missing = i + 1 >= argc;
    if (!missing) value = argv[++i];
    return true;
  }
  if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A count of at most 6 digits, not 0, without a sign.
bool whole_number(std::string_view digits, std::size_t& number) {
  if (digits.empty() || digits.size() > 6) return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() && number != 0;
}

// The settings of the command line; false (with the reason written) for a
// wrong command line.
bool parse_arguments(int argc, char** argv, settings& chosen) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--stdio") continue;  // the only transport; some clients name it
    std::string_view value;
    bool missing = false;
    if (option_value("--compiler", argc, argv, i, value, missing)) {
      if (missing) {
        std::cerr << "kel-lsp: --compiler needs a name: kelc, kelc-proc, kelc-basic or auto\n";
        return false;
      }
      if (value == "auto") {
        chosen.compiler_set = nullptr;
        continue;
      }
      chosen.compiler_set = compiler_named(value);
      if (chosen.compiler_set != nullptr) continue;
      std::cerr << "kel-lsp: unknown compiler '" << value << "': the names are kelc, kelc-proc, kelc-basic and auto\n";
      return false;
    }
    if (option_value("--max-unread", argc, argv, i, value, missing)) {
      if (!missing && whole_number(value, chosen.unread_mib)) continue;
      std::cerr << "kel-lsp: --max-unread takes a number of MiB from 1 to 999999\n";
      return false;
    }
    std::cerr << "kel-lsp: unknown option '" << argument << "'\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "kel-lsp " << KELC_VERSION << '\n';
    return 0;
  }
  settings chosen;
  if (!parse_arguments(argc, argv, chosen)) {
    std::cerr << usage;
    return 2;
  }
  // A client that goes away makes writes fail; they must not end the
  // process before it has read its input to the end.
  signal(SIGPIPE, SIG_IGN);
  int status = 1;
  {
    outbox out(1, chosen.unread_mib << 20);
    server serving(chosen.compiler_set, [&out](std::string body, const std::string& diagnostics_of) {
      out.post(framed_in_place(std::move(body)), diagnostics_of);
    });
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
  }  // the outbox writes what is queued, while the client reads, before it goes
  return status;
}
