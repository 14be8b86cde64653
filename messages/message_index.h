// The index of every message the compilers, kelvm and kelrun write: each
// with a short identifier that stays, its text with the variable parts
// marked, the rule of the language or of the machine it enforces, why,
// and a small program that draws it with the same program corrected.
// kelrun --why prints an entry, kel-lsp gives each diagnostic its
// identifier, and the manual page kel-messages(7) is written from these
// entries at build time (messages_page.cpp): they are kept once, here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/diagnostic_kind.h"
#include "kelvm/load_error_kind.h"
#include "kelvm/machine.h"
#include "kelvm/option_message.h"
#include "runner/kelrun_message.h"

// How an example is run: `program` (kelc, kelc-proc, kelc-basic, kelvm or
// kelrun) with `args`, where FILE stands for a file holding the text and
// SOURCE for a second file holding `source` (kelrun --test's CASES file is
// FILE, and the source it tests SOURCE).
struct message_run {
  std::vector<std::string> args;
  std::string text;
  std::string source = {};
};

struct message_example {
  std::string program;
  message_run wrong;            // draws the message
  std::string message;          // a part of what `wrong` writes on standard error, byte for byte (FILE as in args)
  message_run right;            // corrected: no message, status 0
  bool output_refused = false;  // run with an output that refuses every write (> /dev/full)
  bool on_output = false;       // `message` is a part of what `wrong` writes on standard output instead
};

struct message_entry {
  std::string id;
  std::string writers;  // "kelc, kelc-proc and kelc-basic"
  std::string text;     // the variable parts in <angle brackets>, optional parts in [square brackets]
  std::string rule;
  std::string why;
  std::optional<message_example> example;
  std::string no_example;                     // why no small program draws it, when none does
  std::optional<diagnostic_kind> kind;        // the compilers' form it is
  std::optional<runtime_error_kind> runtime;  // the machine's kind it is
  std::optional<load_error_kind> load = {};   // the loader's kind it is
  std::vector<kelrun_message> forms = {};     // kelrun's forms it is (runner/kelrun_messages.def)
  std::vector<option_message> options = {};   // the option reader's forms it is (kelvm/option_messages.def)
};

// In the order of the page: the compilers', kelvm's, kelrun's.
std::span<const message_entry> message_entries();

// The entry with the identifier; null if none has it.
const message_entry* message_entry_named(std::string_view id);

// The entry of a compiler's message form; null if none (there is one for
// every kind: the tests check it).
const message_entry* message_entry_of(diagnostic_kind kind);
// The entry of a runtime error of the machine, or of an error of its
// loader; null for none (every kind has one: the tests check it).
const message_entry* message_entry_of(runtime_error_kind kind);
const message_entry* message_entry_of(load_error_kind kind);
// The entry of a form of kelrun's messages; null if none (the tests check
// that there is one, and that its example writes that form).
const message_entry* message_entry_of(kelrun_message form);
// The entry of a form of the option reader's refusals; null if none.
const message_entry* message_entry_of(option_message form);

// The names an example's files are shown by: FILE as prog.s for kelvm, as
// prog.cases beside a SOURCE, else as prog.kel; SOURCE as prog.kel.
std::string example_file_name(const message_example& example);
// The command line of a run of the example, its files by those names.
std::string example_command(const message_example& example, const message_run& run, bool refused);
// `text` with FILE and SOURCE replaced by those names.
std::string with_example_names(const message_example& example, std::string text);

// An entry as kelrun --why prints it: plain text, lines ending in a line
// feed.
std::string entry_text(const message_entry& entry);
