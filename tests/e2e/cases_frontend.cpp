// Front end seen from outside: syntax errors with their expected-token
// lists, the parse stack bound, and what the scanner makes of odd bytes,
// comments, case and line ends. All through kelc.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/e2e_case.h"
#include "tests/e2e/nesting.h"

using namespace std::string_literals;

namespace {

// Follows a syntax error, but neither a lexical error alone nor an exhausted stack. The count is
// fixed at 1 because the parse ends at its first syntax error.
const std::string count_line = " 1 syntactic errors occured\n";

// The full error text for a source that fails to parse. The line is the one the scanner has
// reached at the offending token, so for a missing "." followed by three newlines it is 4, not 1.
std::string syntax_error(int line, const std::string& message) {
  return "SYNTACTIC ERROR (Line " + std::to_string(line) + "): syntax error, " + message + "\n" + count_line;
}

// The two leading newlines belong to the message. The byte comes as a std::string so that a NUL
// can be passed, as "\0"s; a plain literal would end before it and give an empty string.
std::string lexical_error(int line, const std::string& byte) {
  return "\n\nLEXICAL ERROR (Line " + std::to_string(line) + "): Unexpected character \"" + byte + "\"\n";
}

// Wraps expected code in what surrounds each program. The count is that of the main block's own
// variables, not the header's: one var gives CALL aGamma 1 1. Procedures must bring their own
// labels and RET, while the main block's label and RET are added here.
std::string frame(int count, const std::string& procedures, const std::string& main) {
  return "\tCALL aGamma 1 " + std::to_string(count) + "\n\tJMP 0\n" + procedures + "aGamma:\n" + main + "\tRET\n";
}

// Gives an empty string for n of 0 or less, so a shape with its first item written out can pass n
// - 1.
std::string repeat(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// "x := 1" in the main block, x being the first header variable.
const std::string store_x = "\tLIT 1\n\tSTO 1 1\n";
// Expected wherever odd input must leave the program unchanged. It has to stay below store_x,
// since globals of one file are initialised in the order they are defined and this one reads the
// other.
const std::string x_is_1 = frame(0, "", store_x);

// A source refused before its final "." is read: no code is written, and the exit status is 1.
// Errors behind that "." need the full form, because the code is already out by then.
e2e_case rejected(const std::string& name, const std::string& source, int line, const std::string& message) {
  return {name, "kelc", source, "", syntax_error(line, message), 1};
}

std::vector<e2e_case> syntax_errors() {
  // CONST, VAR and PROC are not in this list even where a section could still follow. After a
  // const section, a second CONST makes the parser reduce the remaining sections as empty before
  // it reports the error, which leaves just the starts of a statement.
  const std::string statement_start = "expecting BEGN or IF or WHILE or ID";
  // Expected after an operator, := or not. SUB is absent because the language has no unary minus,
  // which the unary_minus case relies on.
  const std::string operand = "expecting OPEN or NUM or ID or NOT";
  // The entries written out in full differ from rejected in their output, messages or status. In
  // "x := 1.5" the program ends at "1.", so its code is written and the 5 then fails as a NUM with
  // status 1. A "?" in the same place is no token: it is reported, skipped, and the status stays
  // 0.
  return {
      rejected("empty_source", "", 1, "unexpected $end, expecting INOUT"),
      rejected("no_header", "x := 1.", 1, "unexpected ID, expecting INOUT"),
      rejected("header_without_names", "in/out ; x := 1.", 1, "unexpected SEMICOLON, expecting ID"),
      rejected("header_names_without_comma", "in/out x y; x := 1.", 1, "unexpected ID, expecting SEMICOLON"),
      // The list is reduced before the error, so COMMA is not offered.
      rejected("constants_without_comma", "in/out x; const c = 1 d = 2; x := 1.", 1,
               "unexpected ID, expecting SEMICOLON"),
      rejected("constant_set_to_name", "in/out x; const c = x; x := 1.", 1, "unexpected ID, expecting NUM"),
      rejected("constant_without_equals", "in/out x; const c 1; x := 1.", 1, "unexpected NUM, expecting EQ"),
      rejected("var_without_names", "in/out x; var ; x := 1.", 1, "unexpected SEMICOLON, expecting ID"),
      rejected("two_const_sections", "in/out x; const a = 1; const b = 2; x := 1.", 1,
               "unexpected CONST, " + statement_start),
      rejected("var_before_const", "in/out x; var v; const c = 1; x := 1.", 1, "unexpected CONST, " + statement_start),
      rejected("proc_without_name", "in/out x; proc ; x := 1.", 1, "unexpected SEMICOLON, expecting ID"),
      rejected("proc_name_without_semicolon", "in/out x; proc p x := 1; x := 1.", 1,
               "unexpected ID, expecting SEMICOLON"),
      rejected("proc_statement_without_semicolon", "in/out x; proc p; x := 1 begin x := 1 end.", 1,
               "unexpected BEGN, expecting SEMICOLON"),
      rejected("no_main_statement", "in/out x; .", 1, "unexpected DOT, " + statement_start),
      rejected("empty_block", "in/out x; begin end.", 1, "unexpected END, " + statement_start),
      rejected("semicolon_before_end", "in/out x; begin x := 1; end.", 1, "unexpected END, " + statement_start),
      rejected("statements_without_semicolon", "in/out x; begin x := 1 x := 2 end.", 1, "unexpected ID, expecting END"),
      rejected("else_without_if", "in/out x; begin x := 1 else x := 2 end.", 1, "unexpected ELSE, expecting END"),
      rejected("equals_for_assign", "in/out x; begin x = 1 end.", 1, "unexpected EQ, expecting OPEN or ASSIGN"),
      // Thirteen tokens would follow an open expression: none are named.
      rejected("unclosed_parenthesis", "in/out x; begin x := (1 end.", 1, "unexpected END"),
      rejected("if_without_then", "in/out x; if x x := 1.", 1, "unexpected ID"),
      rejected("while_without_do", "in/out x; while x x := 1.", 1, "unexpected ID"),
      rejected("missing_operand", "in/out x; x := 1 +.", 1, "unexpected DOT, " + operand),
      rejected("not_without_operand", "in/out x; x := not ;", 1, "unexpected SEMICOLON, " + operand),
      rejected("unary_minus", "in/out x; x := -1.", 1, "unexpected SUB, " + operand),
      rejected("call_without_close", "in/out x; p( .", 1, "unexpected DOT, expecting CLOSE"),
      rejected("call_with_argument", "in/out x; p(x).", 1, "unexpected ID, expecting CLOSE"),
      rejected("semicolon_after_main", "in/out x; x := 1;", 1, "unexpected SEMICOLON, expecting DOT"),
      rejected("missing_dot", "in/out x; x := 1", 1, "unexpected $end, expecting DOT"),
      rejected("missing_dot_final_newline", "in/out x; x := 1\n", 2, "unexpected $end, expecting DOT"),
      rejected("missing_dot_blank_lines", "in/out x; x := 1\n\n\n", 4, "unexpected $end, expecting DOT"),
      rejected("error_on_third_line", "in/out x;\nvar a\nb;\nx := 1.\n", 3, "unexpected ID, expecting SEMICOLON"),
      // "< =" and "=<" are two operators each.
      rejected("blank_inside_le", "in/out x; x := 1 < = 2.", 1, "unexpected EQ, " + operand),
      rejected("eq_then_lt", "in/out x; x := 1 =< 2.", 1, "unexpected LT, " + operand),
      rejected("number_then_name", "in/out x; x := 12ab.", 1, "unexpected ID, expecting DOT"),
      // Nothing behind the offending token is read, so "?" is not reported.
      rejected("no_scan_after_error", "in/out x; x := 1; ?", 1, "unexpected SEMICOLON, expecting DOT"),
      {"lexical_error_in_lookahead", "kelc", "in/out x ? y; x := 1.", "",
       lexical_error(1, "?") + syntax_error(1, "unexpected ID, expecting SEMICOLON"), 1},
      {"colon_without_equals", "kelc", "in/out x; x : = 1.", "",
       lexical_error(1, ":") + syntax_error(1, "unexpected EQ, expecting OPEN or ASSIGN"), 1},
      // The program is complete at its "." and written before the rest is read.
      {"name_after_final_dot", "kelc", "in/out x; x := 1. x", x_is_1, syntax_error(1, "unexpected ID, expecting $end"),
       1},
      {"decimal_point", "kelc", "in/out x; x := 1.5", x_is_1, syntax_error(1, "unexpected NUM, expecting $end"), 1},
      {"lexical_error_after_final_dot", "kelc", "in/out x; x := 1. ?", x_is_1, lexical_error(1, "?"), 0},
  };
}

// A shape of source that grows the parse stack with its count n, and the
// largest n that still fits.
struct stack_shape {
  // Gets _fit or _exhaust appended to name the two cases made from the shape.
  const char* name;
  // Depends on how many stack entries one item keeps open. A not keeps one, "1 +" two and "if 1
  // then" three, and the limits follow: 187, 93 and 62. A grammar change that alters what is kept
  // on the stack moves these numbers.
  int largest;
  std::string (*source)(int n);
  // The code expected for n items, called only with the largest n that fits. Shapes whose items
  // generate no code ignore n.
  std::string (*out)(int n);
};

// Counts from 1 and puts the separator between items only: "c", 2, " = 1" and ", " give "c1 = 1,
// c2 = 1".
std::string numbered(const std::string& prefix, int n, const std::string& suffix, const std::string& separator) {
  std::string all;
  for (int i = 1; i <= n; ++i) all += (i > 1 ? separator : "") + prefix + std::to_string(i) + suffix;
  return all;
}

// The lists and operators here group to the right, so nothing is reduced until the last item is
// read and the stack grows with n. The expected code shows it: n plus signs give n + 1 LIT lines
// first and then n ADD lines.
const stack_shape stack_shapes[] = {
    {"plus_signs", 93, [](int n) { return "in/out x; x := 1" + repeat(" + 1", n) + "."; },
     [](int n) { return frame(0, "", repeat("\tLIT 1\n", n + 1) + repeat("\tADD\n", n) + "\tSTO 1 1\n"); }},
    {"block_statements", 94, [](int n) { return "in/out x; begin x := 1" + repeat("; x := 1", n - 1) + " end."; },
     [](int n) { return frame(0, "", repeat(store_x, n)); }},
    {"header_names", 66, [](int n) { return "in/out " + numbered("x", n, "", ", ") + "; x1 := 1."; },
     [](int) { return x_is_1; }},
    {"var_names", 64, [](int n) { return "in/out x; var " + numbered("y", n, "", ", ") + "; x := 1."; },
     [](int n) { return frame(n, "", store_x); }},
    {"constants", 38, [](int n) { return "in/out x; const " + numbered("c", n, " = 1", ", ") + "; x := 1."; },
     [](int) { return x_is_1; }},
    {"parentheses", 186, [](int n) { return "in/out x; x := " + repeat("(", n) + "1" + repeat(")", n) + "."; },
     [](int) { return x_is_1; }},
    {"nots", 187, [](int n) { return "in/out x; x := " + repeat("not ", n) + "1."; },
     [](int n) { return frame(0, "", "\tLIT 1\n" + repeat("\tNOT\n", n) + "\tSTO 1 1\n"); }},
    {"procedures", 181, [](int n) { return "in/out x; " + numbered("proc p", n, "; x := 1;", " ") + " x := 1."; },
     [](int n) { return frame(0, numbered("p", n, ":\n\tLIT 1\n\tSTO 2 1\n\tRET\n", ""), store_x); }},
    {"nested_blocks", 187,
     [](int n) { return "in/out x; " + repeat("begin ", n) + "x := 1" + repeat(" end", n) + "."; },
     [](int) { return x_is_1; }},
    // The innermost if takes a1, so the outermost jumps to the highest label.
    {"nested_ifs", 62, [](int n) { return "in/out x; " + repeat("if 1 then ", n) + "x := 1."; },
     [](int n) { return frame(0, "", nested_ifs_code(n, store_x)); }},
    {"nested_whiles", 62, [](int n) { return "in/out x; " + repeat("while 1 do ", n) + "x := 1."; },
     [](int n) { return frame(0, "", nested_whiles_code(n, store_x)); }},
    {"else_if_chain", 37, [](int n) { return "in/out x; " + repeat("if 1 then x := 1 else ", n) + "x := 1."; },
     [](int n) { return frame(0, "", else_if_chain_code(n, store_x)); }},
    // p1 holds p2 ... holds pn; each statement stores the header's x.
    {"nested_procedures", 26,
     [](int n) { return "in/out x; " + numbered("proc p", n, ";", " ") + repeat(" x := 1;", n) + " x := 1."; },
     [](int n) {
       std::string procedures;
       // Counts down because the innermost procedure's code is written first, which is also why
       // numbered, which counts up, does not serve here.
       for (int k = n; k >= 1; --k) {
         // The number of blocks to go out to reach the header. The main block needs 1, p1 inside
         // it 2, and so p26 needs 27.
         std::string level = std::to_string(k + 1);
         procedures += "p" + std::to_string(k) + ":\n\tLIT 1\n\tSTO " + level + " 1\n\tRET\n";
       }
       return frame(0, procedures, store_x);
     }},
};

// Tests each shape at its largest size and one above, so a limit that moves either way fails a
// case. The 94 in the last case is one more than the limit of plus_signs and must move with it.
// The duplicate's message ends without a newline, so the next one follows directly on it.
std::vector<e2e_case> stack_limits() {
  std::vector<e2e_case> cases;
  for (const stack_shape& s : stack_shapes) {
    // The s suffix makes a std::string of the literal; the name is a plain char pointer, and two
    // of those cannot be added.
    cases.push_back({s.name + "_fit"s, "kelc", s.source(s.largest), s.out(s.largest), "", 0});
    cases.push_back(
        {s.name + "_exhaust"s, "kelc", s.source(s.largest + 1), "", "SYNTACTIC ERROR (Line 1): memory exhausted\n", 1});
  }
  // Messages given before the stack runs out stay; still no count line.
  cases.push_back({"exhaust_after_duplicate", "kelc", "in/out x, x; x := 1" + repeat(" + 1", 94) + ".", "",
                   "ERROR: (line 1): x is already declaredSYNTACTIC ERROR (Line 1): memory exhausted\n", 1});
  return cases;
}

// Every byte that starts no token, between the last operand and the ".".
std::vector<e2e_case> unexpected_bytes() {
  // The s suffix keeps the leading NUL: without it the string would end at once and the loop would
  // make no cases. A hex escape takes in all hex digits after it, so a letter from a to f or a
  // digit must not be put right behind one. The double quote is left out because the scanner
  // treats it as a blank.
  const std::string bytes = "\0\x01\x08\v\f\r\x1b\x7f!#$%&'?@[\\]^_`{|}~:\x80\xc3\xff"s;
  std::vector<e2e_case> cases;
  for (char c : bytes) {
    char name[16];
    // Without the cast a byte from 0x80 up would be negative where char is signed, and 0x80 would
    // give byte_ffffff80 instead of byte_80.
    snprintf(name, sizeof name, "byte_%02x", static_cast<unsigned char>(c));
    // Built by count and character, so a NUL becomes a string of length one.
    std::string byte(1, c);
    // The byte is reported and skipped, so the program is still compiled in full and the status is
    // 0.
    cases.push_back({name, "kelc", "in/out x; x := 1" + byte + ".", x_is_1, lexical_error(1, byte), 0});
  }
  return cases;
}

std::vector<e2e_case> scanner() {
  // In inout_incomplete the source reduces to in / (ou + (in + in)), hence four LOADs, two ADDs
  // and the DIV last. In keywords_in_any_case the inner if takes labels a1 and a2 and the while
  // around it a3 and a4, although a3 is the first written. Sources that hold a NUL need the s
  // suffix, or they would be cut there.
  return {
      // The carriage return of each line is reported on the line it ends.
      {"crlf_line_ends", "kelc", "in/out x;\r\nvar v;\r\nv := x.\r\n", frame(1, "", "\tLOAD 1 1\n\tSTO 0 1\n"),
       lexical_error(1, "\r") + lexical_error(2, "\r") + lexical_error(3, "\r"), 0},
      {"nul_splits_names", "kelc", "in/out ab\0cd; ab := 1."s, "",
       lexical_error(1, "\0"s) + syntax_error(1, "unexpected ID, expecting SEMICOLON"), 1},
      // Each byte of a two-byte character is reported by itself.
      {"utf8_outside_comment", "kelc", "in/out x; x\xc3\xa9 := 1.", x_is_1,
       lexical_error(1, "\xc3") + lexical_error(1, "\xa9"), 0},
      {"odd_bytes_in_comments", "kelc", "in/out x; /* \0\r\xc3\xa9\xff */ x := 1 // \0\r\x80\n."s, x_is_1, "", 0},
      {"lexical_error_line", "kelc", "in/out x;\nx := 1\n\n  ?.\n", x_is_1, lexical_error(4, "?"), 0},
      {"double_quote_is_blank", "kelc", "in/out \"x\"; x := \"1\".", x_is_1, "", 0},
      {"underscore_splits_names", "kelc", "in/out a_,b; b := 1.", frame(0, "", "\tLIT 1\n\tSTO 1 2\n"),
       lexical_error(1, "_"), 0},
      {"tab_is_blank", "kelc", "in/out\tx;\tx\t:=\t1.", x_is_1, "", 0},
      {"keywords_in_any_case", "kelc",
       "IN/OUT x; CONST c = 5; VAR v; PROC p; x := c; WHILE NOT v AND c DO IF x OR v THEN p() ELSE v := 1.",
       frame(1, "p:\n\tLIT 5\n\tSTO 2 1\n\tRET\n",
             "a3:\n\tLOAD 0 1\n\tNOT\n\tLIT 5\n\tAND\n\tJFALSE a4\n"
             "\tLOAD 1 1\n\tLOAD 0 1\n\tOR\n\tJFALSE a1\n\tCALL p 0 0\n\tJMP a2\n"
             "a1:\n\tLIT 1\n\tSTO 0 1\na2:\n\tJMP a3\na4:\n"),
       "", 0},
      {"names_keep_their_case", "kelc", "In/Out X, x; BeGiN X := 1; x := 2 eNd.",
       frame(0, "", "\tLIT 1\n\tSTO 1 1\n\tLIT 2\n\tSTO 1 2\n"), "", 0},
      {"keyword_prefixes_are_names", "kelc", "in/out ifx, procedure, begin1, mod; mod := 1.",
       frame(0, "", "\tLIT 1\n\tSTO 1 4\n"), "", 0},
      {"inout_glued_to_name", "kelc", "IN/OUTx; x := 1.", x_is_1, "", 0},
      {"inout_then_name", "kelc", "in/outer; er := 1.", x_is_1, "", 0},
      // "in/ou", "in/*" and "in//" fall back to the name "in".
      {"inout_incomplete", "kelc", "in/out in, ou, x; x := in/ou + in/*c*/ + in//c\n.",
       frame(0, "", "\tLOAD 1 1\n\tLOAD 1 2\n\tLOAD 1 1\n\tLOAD 1 1\n\tADD\n\tADD\n\tDIV\n\tSTO 1 3\n"), "", 0},
      {"block_comment_lines", "kelc", "in/out x; /* a\nb\nc */ x := 1;", "",
       syntax_error(3, "unexpected SEMICOLON, expecting DOT"), 1},
      {"line_comment_lines", "kelc", "in/out x; // c\n// d\nx := 1;", "",
       syntax_error(3, "unexpected SEMICOLON, expecting DOT"), 1},
      {"short_block_comments", "kelc", "in/out x; x := 1/**//***/+2.",
       frame(0, "", "\tLIT 1\n\tLIT 2\n\tADD\n\tSTO 1 1\n"), "", 0},
      {"slash_star_slash_is_open", "kelc", "in/out x; x := 1 /*/ 2 */.", x_is_1, "", 0},
      {"comments_do_not_nest", "kelc", "in/out x; /* a /* b */ x := 1 */.", "",
       syntax_error(1, "unexpected DIV, expecting OPEN or NUM or ID or NOT"), 1},
      {"unterminated_block_comment", "kelc", "in/out x;\nx := 1 /* never\nclosed.", "",
       syntax_error(2, "unexpected MUL, expecting OPEN or NUM or ID or NOT"), 1},
      {"line_comment_at_end_of_input", "kelc", "in/out x; x := 1\n//c", "",
       syntax_error(2, "unexpected DIV, expecting OPEN or NUM or ID or NOT"), 1},
      {"line_comment_after_final_dot", "kelc", "in/out x; x := 1.//note", x_is_1,
       syntax_error(1, "unexpected DIV, expecting $end"), 1},
      {"line_comment_after_final_dot_newline", "kelc", "in/out x; x := 1.//note\n", x_is_1, "", 0},
  };
}

// Tokens and comments longer than the input buffer, and far more lines.
std::vector<e2e_case> long_input() {
  // A name of 20001 characters, expected whole in the label and in the CALL.
  const std::string name = "p" + std::string(20000, 'q');
  // A 1 with 30000 zeros, far beyond any built-in integer type. It is expected digit for digit in
  // the LIT line, so the compiler must not convert it to a machine number on the way.
  const std::string number = "1" + std::string(30000, '0');
  return {
      {"long_procedure_name", "kelc", "in/out x; proc " + name + "; x := 1; " + name + "().",
       frame(0, name + ":\n\tLIT 1\n\tSTO 2 1\n\tRET\n", "\tCALL " + name + " 0 0\n"), "", 0},
      {"long_number", "kelc", "in/out x; x := " + number + ".", frame(0, "", "\tLIT " + number + "\n\tSTO 1 1\n"), "",
       0},
      {"long_block_comment", "kelc", "in/out x; /*" + repeat("comment line\n", 300000) + "*/ x := 1;", "",
       syntax_error(300001, "unexpected SEMICOLON, expecting DOT"), 1},
      {"long_line_comment", "kelc", "in/out x; //" + std::string(1000000, 'c') + "\nx := 1.", x_is_1, "", 0},
      // Read to its end and backed up: its newlines are not counted twice.
      {"long_unterminated_comment", "kelc", "in/out x; x := 1 /*" + repeat("a\n", 50000), "",
       syntax_error(1, "unexpected MUL, expecting OPEN or NUM or ID or NOT"), 1},
  };
}

}  // namespace

E2E_CASES(SyntaxErrors, syntax_errors());
E2E_CASES(StackLimits, stack_limits());
E2E_CASES(UnexpectedBytes, unexpected_bytes());
E2E_CASES(Scanner, scanner());
E2E_CASES(LongInput, long_input());
