// kel-messages-page: writes the manual page kel-messages(7) from the index
// of messages (message_index.h), so that the page and kelrun --why say the
// same, from one list. The build runs it; its argument is the page to
// write.
#include <cstdio>
#include <fstream>
#include <string>

#include "messages/message_index.h"

namespace {

// Text as troff shows it: a backslash escaped, a line that would begin
// with a control character guarded.
std::string roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == '"')
      out += "\\(dq";
    else if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

// A program or message shown as it is, each line literal.
std::string literal(std::string_view text) {
  std::string out = ".RS\n.nf\n";
  std::string line;
  for (char c : text) {
    if (c != '\n') {
      line += c == '\t' ? std::string("        ") : c == '\r' ? std::string("\\r") : std::string(1, c);
      continue;
    }
    out += line.empty() ? "\\&\n" : roff(line) + "\n";
    line.clear();
  }
  if (!line.empty()) out += roff(line) + "\n";
  return out + ".fi\n.RE\n";
}

std::string entry(const message_entry& e) {
  std::string out = ".SS " + roff(e.id) + "\n";
  out += ".B \"" + roff(e.text) + "\"\n.br\nwritten by " + roff(e.writers) + ".\n.PP\n";
  out += roff(e.rule) + "\n.PP\n" + roff(e.why) + "\n.PP\n";
  if (!e.example) return out + "No small program draws it: " + roff(e.no_example) + ".\n";
  const message_example& x = *e.example;
  out += "This draws it (\\fB" + roff(example_command(x, x.wrong, x.output_refused)) + "\\fP):\n";
  bool file = false;
  for (const std::string& arg : x.wrong.args) file = file || arg == "FILE";
  if (file) out += literal(x.wrong.text);
  if (!x.wrong.source.empty()) out += "with prog.kel:\n" + literal(x.wrong.source);
  out += std::string(x.on_output ? "and writes on standard output:\n" : "and writes:\n") +
         literal(with_example_names(x, x.message));
  bool corrected_file = false;
  for (const std::string& arg : x.right.args) corrected_file = corrected_file || arg == "FILE";
  // A corrected command line alone (kelrun --why ID) has no file to show.
  if (!corrected_file) return out + "Corrected (\\fB" + roff(example_command(x, x.right, false)) + "\\fP).\n";
  out += "Corrected (\\fB" + roff(example_command(x, x.right, false)) + "\\fP):\n" + literal(x.right.text);
  // A --test example whose source is what was wrong shows the source corrected.
  if (!x.right.source.empty() && x.right.source != x.wrong.source) out += "with prog.kel:\n" + literal(x.right.source);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kel-messages-page PAGE\n");
    return 2;
  }
  std::string page = ".TH KEL\\-MESSAGES 7 2027-01-03 kelc \"kel toolchain\"\n";
  page += ".SH NAME\nkel\\-messages \\- every message of the kel compilers, kelvm and kelrun\n";
  page +=
      ".SH DESCRIPTION\n"
      "Each message that kelc, kelc\\-proc, kelc\\-basic, kelvm and kelrun write has an entry here, named by an\n"
      "identifier that stays: its text, with the variable parts in angle brackets and the optional parts in\n"
      "square brackets; the rule of the language or of the machine it enforces; why; a small program that draws\n"
      "it, with what it writes; and the same program corrected. A message that no small program draws (one of\n"
      "the system's limits) says so instead. kelrun's own messages, its usage errors and the errors of a CASES\n"
      "file each have an entry of their own, and the page's Run panel names the entry of a runtime error, of the\n"
      "step limit and of an error of kelvm's loader.\n"
      ".B kelrun \\-\\-why\n"
      ".I id\n"
      "prints an entry, and\n"
      ".BR kel\\-lsp (1)\n"
      "gives each diagnostic its identifier as its code.\n"
      ".SH MESSAGES\n";
  for (const message_entry& e : message_entries()) page += entry(e);
  page += ".SH SEE ALSO\n.BR kelc (1),\n.BR kelvm (1),\n.BR kelrun (1),\n.BR kel\\-lsp (1),\n.BR kel (7)\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "kel-messages-page: %s: cannot write\n", argv[1]);
    return 2;
  }
  return 0;
}
