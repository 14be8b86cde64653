/*
 * Makes a list of sources, each with its purpose, that put odd bytes, blanks, comments, long
 * names, large numbers and block edges in front of a compiler's scanner. Each group of cases
 * appends to the same list, mostly after a short head that declares x and y. Only the styled
 * programs are drawn at random, and from fixed seeds, so a compiler gets the same list on every
 * run.
 */
#include <cstdio>
#include <string>

#include "describe/describe.h"
#include "generation/covering_programs.h"
#include "generation/language.h"
#include "generation/random_program.h"

namespace {

// Every program here is built around one compiler's smallest frame: the
// header and a variable for the full language, two variables for kelc-basic.
struct frame {
  std::string head;  // the declarations; the statement follows
};

frame frame_of(const compiler& chosen) {
  if (!has_procedures(chosen)) return {"var x, y;\n"};
  return {"in/out x;\nvar y;\n"};
}

std::string hex_byte(unsigned b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", b);
  return text;
}

std::string byte_purpose(unsigned b) {
  if (b == 0) return "scanner: a NUL byte";
  if (b == '\r') return "scanner: a CR byte";
  if (b >= 128) return "scanner: the byte " + hex_byte(b) + " (above 127)";
  return "scanner: the byte " + hex_byte(b);
}

// Pads `text` with a comment, its lines 60 bytes long, to exactly `size`
// bytes (less than 4 to go: blanks).
void pad_to(std::string& text, std::size_t size) {
  // Compared as a sum because size - 4 could wrap below zero. With 8 bytes and size 10, two blanks
  // are added; a text already longer is left as it is.
  if (text.size() + 4 > size) {
    text.append(size > text.size() ? size - text.size() : 0, ' ');
    return;
  }
  text += "/*";
  std::size_t body_end = size - 2;
  std::size_t column = 0;
  // Stops two bytes short to leave room for the closing mark: 16 bytes padded to 100 go to 18,
  // then 98, then 100. The filler holds no star, so the comment cannot close early.
  while (text.size() < body_end) {
    text += ++column % 60 == 0 ? '\n' : 'z';
  }
  text += "*/";
}

void add(std::vector<generated_program>& out, std::string source, std::string purpose) {
  out.push_back({std::move(source), std::move(purpose)});
}

void bytes(std::vector<generated_program>& out, const frame& f) {
  for (unsigned b = 0; b < 256; ++b) {
    std::string source = f.head + "begin\n  y := 1 ";
    // Appended as a char, so that the NUL is kept too; a C string would end there.
    source += static_cast<char>(b);
    source += " 2;\n  x := y\nend.\n";
    add(out, std::move(source), byte_purpose(b));
  }
  // The `t` also ends the hex escape before it; a letter from a to f there would be read as part
  // of the escape.
  add(out, f.head + "\xc3\xa9t\xc3\xa9 := 1.\n", "scanner: a name with UTF-8 letters");
  std::string crlf = f.head + "begin\n  y := 1;\n  x := y\nend.\n";
  std::string with_cr;
  for (char c : crlf) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
  add(out, with_cr, "scanner: CR LF line ends");
}

void blanks_and_comments(std::vector<generated_program>& out, const frame& f) {
  add(out, f.head + "x := \"y\" + \"1\"\"\"\".\n", "scanner: '\"' as a blank");
  add(out, f.head + "x\"\":=\"1\".\n", "scanner: '\"' between tokens with nothing else");
  add(out, f.head + "x := 1.// the end, with no newline",
      "scanner: a line comment at the very end without its newline");
  add(out, f.head + "x := 1 // to the line's end\n+ 2.\n", "scanner: a line comment inside a statement");
  add(out, f.head + "x := 1 /**/ + /***/ 2 /* * / ** */.\n", "scanner: block comments with stars");
  add(out, f.head + "x := 1 /* /* */ + 2.\n", "scanner: a block comment is not nested");
  add(out, f.head + "x := 1.\n/* never closed\n\n", "scanner: a block comment not closed, after the end");
  add(out, f.head + "x := 1 /* never closed\n + 2.\n", "scanner: a block comment not closed, inside");
  add(out, f.head + "x := 1 */ 2.\n", "scanner: a comment's end alone");
  // Read as a line comment, this leaves x := 1 3; taken as `/` and a block comment it would leave
  // x := 1 / + 2, so the two readings differ.
  add(out, f.head + "x := 1 //* not a block comment */ + 2.\n3.\n", "scanner: '//*' begins a line comment");
  add(out, "", "scanner: an empty source");
  add(out, " \t\n\n\"\n", "scanner: blanks only");
  add(out, "// only a comment\n/* and\n another */", "scanner: comments only");
  add(out, f.head + "x:=1.", "scanner: no blanks at all, no newline at the end");
}

// Random programs written with every blank a comment, a newline, a `"`,
// or none at all where the scanner still parts the tokens.
void styles(std::vector<generated_program>& out, const compiler& chosen) {
  struct styled {
    const char* purpose;
    text_style style;
  };
  // The numbers follow text_style's fields: newline, comment, quote, case, tight. A gap tries
  // tight first, then comment, quote and newline, so a row meant for one of these sets those tried
  // before it to 0.
  const styled list[] = {
      {"scanner: a comment wherever a token may stand", {0, 100, 0, 0, 0}},
      {"scanner: a newline wherever a token may stand", {100, 0, 0, 0, 0}},
      {"scanner: '\"' wherever a token may stand", {0, 0, 100, 0, 0}},
      {"scanner: no blank wherever the tokens part without one", {0, 0, 0, 0, 100}},
      {"scanner: keywords in mixed case", {15, 0, 0, 100, 30}},
      {"scanner: comments, newlines, quotes and mixed case", {30, 30, 20, 50, 30}},
  };
  random_program_shape shape;
  shape.procedures = has_procedures(chosen);
  shape.mistake_percent = 0;
  // Seeds go by position, 1 for the first row: a row put in the middle changes the programs of
  // those after it.
  std::uint64_t seed = 1;
  for (const styled& s : list) {
    random_source random(seed++);
    add(out, random_program(random, shape, s.style), s.purpose);
  }
  std::string upper =
      !has_procedures(chosen)
          ? "CONST C = 1; VAR X, Y;\nBEGIN IF NOT X THEN X := C ELSE WHILE X AND Y OR X DO Y := 0 END.\n"
          : "IN/OUT X;\nCONST C = 1;\nVAR Y;\nPROC P;\n  Y := C;\nBEGIN IF NOT X THEN P() ELSE "
            "WHILE X AND Y OR X DO Y := 0 END.\n";
  add(out, upper, "scanner: keywords in capitals");
}

void names_and_numbers(std::vector<generated_program>& out, const frame& f) {
  for (std::size_t length : {255, 256, 1000, 10000}) {
    // One letter and length - 1 more give exactly the length; 255 and 256 lie on either side of
    // what a byte can count. The head does not declare this name.
    std::string name = "n" + std::string(length - 1, 'a');
    add(out, f.head + "begin\n  " + name + " := 1;\n  y := " + name + "\nend.\n",
        "scanner: a name of " + std::to_string(length) + " letters");
  }
  std::string stem(300, 'b');
  add(out, f.head + "begin\n  " + stem + "1 := 1;\n  " + stem + "2 := 2\nend.\n",
      "scanner: long names that differ in their last byte");
  // The values just below and at 2^31, 2^32, 2^63 and 2^64, then 2^128, then zeros in front and
  // alone.
  const char* numbers[] = {"2147483647",
                           "2147483648",
                           "4294967295",
                           "4294967296",
                           "9223372036854775807",
                           "9223372036854775808",
                           "18446744073709551615",
                           "18446744073709551616",
                           "340282366920938463463374607431768211456",
                           "0000000000000000000000000000000000000017",
                           "00",
                           "0"};
  for (const char* n : numbers) {
    add(out, f.head + "y := " + n + ".\n", std::string("scanner: the number ") + n);
  }
  std::string constants = f.head;
  // Constants go after the header, if there is one, and before `var`. The head must contain that
  // word: with no match insert() would throw.
  constants.insert(constants.find("var"), "const big = 4294967296, huge = 18446744073709551616, zeros = 000012;\n");
  add(out, constants + "y := big + huge + zeros.\n", "scanner: constants beyond 32 and 64 bits, with leading zeros");
}

// Sources whose tokens cross the places where a reader's block ends (a
// read of 8192 bytes) or its first buffer is full (16384), so that a
// compiler that reads in blocks reads a token in two pieces.
void boundaries(std::vector<generated_program>& out, const frame& f) {
  std::string name = "across" + std::string(20, 'n');
  for (std::size_t edge : {4096, 8192, 16384}) {
    std::string e = std::to_string(edge);
    std::string source = f.head;
    // The newline takes offset edge - 10 and the 26-byte name starts at edge - 9: for 4096 it
    // covers 4087 to 4112, nine bytes before the edge and seventeen from it on.
    pad_to(source, edge - 10);
    add(out, source + "\n" + name + " := 1.\n", "scanner: a name across byte " + e);
    source = f.head + "begin y ";
    // The colon is the last byte before the edge, the equals sign the first one after.
    pad_to(source, edge - 1);
    add(out, source + ":= 1 end.\n", "scanner: ':=' across byte " + e);
    source = f.head + "begin y := 1 ";
    pad_to(source, edge - 3);
    add(out, source + "123456 end.\n", "scanner: a number across byte " + e);
    source = f.head + "begin y := 1 /*";
    // The source must still be shorter than the edge, or the subtraction wraps; the closing mark
    // then starts exactly at the edge.
    source.append(edge - source.size(), '\n');
    add(out, source + "*/ end.\n", "scanner: newlines in a comment up to byte " + e);
    source = f.head + "begin y := 1 ";
    pad_to(source, edge);
    // Built by count, because the literal "\0" would add nothing.
    add(out, source + std::string(1, '\0') + "\n end.\n", "scanner: a NUL byte at byte " + e);
  }
}

}  // namespace

std::vector<generated_program> scanner_programs(const compiler& chosen) {
  frame f = frame_of(chosen);
  std::vector<generated_program> out;
  bytes(out, f);
  blanks_and_comments(out, f);
  styles(out, chosen);
  names_and_numbers(out, f);
  boundaries(out, f);
  return out;
}
