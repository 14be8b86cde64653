/*
 * Finds the phrase for a place in a production, given the production's text and how many of its
 * symbols have been read. The text first loses the numbers of its action points, then is compared
 * whole with a constant table, together with the dot. Because the match is on exact text, a
 * production reworded in the grammar but not here simply stops matching, and its places yield
 * null. Callers must therefore be ready for null.
 */
#include "frontend/item_words.h"

#include <cctype>
#include <string>

namespace {

struct item_row {
  const char* production;  // with each action point written "$@"
  // Counts the symbols after the colon, with each "$@" as one. In `program`, INOUT and the "$@"
  // behind it make 2, so dot 2 stands just before var_ids.
  int dot;
  const char* words;
};

constexpr const char* program = "prog: INOUT $@ var_ids SEMICOLON $@ const_decls var_decls proc_decls statement DOT";
// Without the header and procedures the statement comes after two symbols, so its row has dot 2,
// where `program` needs 8.
constexpr const char* basic_program = "prog: const_decls var_decls statement DOT";
constexpr const char* procedure = "proc: PROC ID SEMICOLON $@ const_decls var_decls $@ proc_decls statement SEMICOLON";
constexpr const char* constants = "const_ids: ID EQ NUM";
// Shares ID EQ NUM with `constants`, so the rows for dots 1 and 2 repeat the same words. The place
// after the comma is dot 5, not 4, since the action point behind COMMA counts too.
constexpr const char* more_constants = "const_ids: ID EQ NUM COMMA $@ const_ids";
// Identical to `if_else` up to dot 4, so both carry the same words for dots 1 to 3. Dot 4, after
// the inner statement, has no row in either.
constexpr const char* if_then = "statement: IF expression THEN statement";
constexpr const char* if_else = "statement: IF expression THEN statement ELSE statement";
constexpr const char* assignment = "statement: ID ASSIGN expression";
constexpr const char* call = "statement: ID OPEN CLOSE";
// Dot 3, the finished expression, has no row and gives null.
constexpr const char* binary = "expression: expression operator expression";

// Where a state has several items, the one with most symbols read says
// where the parse is (explain/syntax_note.cpp); items read as far in one
// state have the same words.
constexpr item_row rows[] = {
    {"$accept: prog $end", 0, "at the start of the program, where its in/out header goes"},
    {"$accept: prog $end", 1, "after the program's closing '.'"},
    {program, 2, "in the in/out header, where its first name goes"},
    {program, 3, "in the in/out header, after its names"},
    {program, 8, "in the main block, where its statement begins"},
    {program, 9, "in the main block, after its statement"},
    {basic_program, 2, "in the program, where its statement begins"},
    {basic_program, 3, "in the program, after its statement"},
    {"var_ids: ID COMMA $@ var_ids", 3, "in a list of names, after a ','"},
    {"const_decls: CONST const_ids SEMICOLON", 1, "in a constant declaration, after 'const'"},
    {"const_decls: CONST const_ids SEMICOLON", 2, "in a constant declaration, after its constants"},
    {constants, 1, "in a constant declaration, after the constant's name"},
    {constants, 2, "in a constant declaration, after its '='"},
    {more_constants, 1, "in a constant declaration, after the constant's name"},
    {more_constants, 2, "in a constant declaration, after its '='"},
    {more_constants, 5, "in a constant declaration, after a ','"},
    {"var_decls: VAR var_ids SEMICOLON", 1, "in a variable declaration, after 'var'"},
    {"var_decls: VAR var_ids SEMICOLON", 2, "in a variable declaration, after its names"},
    {procedure, 1, "in a procedure declaration, after 'proc'"},
    {procedure, 2, "in a procedure declaration, after the procedure's name"},
    {procedure, 8, "in a procedure, where its statement begins"},
    {procedure, 9, "in a procedure, after its statement"},
    {"statements: statement SEMICOLON statements", 2, "in a list of statements, after a ';'"},
    {assignment, 1, "in a statement that begins with a name, after the name"},
    {assignment, 2, "in an assignment, after its ':='"},
    {call, 1, "in a statement that begins with a name, after the name"},
    {call, 2, "in a procedure call, after its '('"},
    {"statement: WHILE expression DO statement", 1, "in a while statement, after 'while'"},
    {"statement: WHILE expression DO statement", 2, "in a while statement, after its condition"},
    {"statement: WHILE expression DO statement", 3, "in a while statement, after its 'do'"},
    {"statement: BEGN statements END", 1, "in a compound statement, after 'begin'"},
    {"statement: BEGN statements END", 2, "in a compound statement, after its statements"},
    {if_then, 1, "in an if statement, after 'if'"},
    {if_then, 2, "in an if statement, after its condition"},
    {if_then, 3, "in an if statement, after its 'then'"},
    {if_else, 1, "in an if statement, after 'if'"},
    {if_else, 2, "in an if statement, after its condition"},
    {if_else, 3, "in an if statement, after its 'then'"},
    {if_else, 5, "in an if statement, after its 'else'"},
    {"expression: OPEN expression CLOSE", 1, "in an expression, after a '('"},
    {"expression: OPEN expression CLOSE", 2, "in an expression in parentheses, after the expression"},
    {binary, 1, "after an expression"},
    {binary, 2, "in an expression, after an operator"},
    {"expression: NOT expression", 1, "in an expression, after 'not'"},
};

}  // namespace

// Copies the text and drops the digits that directly follow "$@": "a: B $@12 c" becomes "a: B $@
// c". Digits elsewhere stay, and so do "$accept" and "$end", whose '$' has no '@' behind it. Text
// without numbers comes back unchanged.
std::string unnumbered_production(std::string_view production) {
  std::string text;
  for (std::size_t i = 0; i < production.size(); ++i) {
    text += production[i];
    // The test for i == 0 keeps the look back at i - 1 inside the text.
    if (production[i] != '@' || i == 0 || production[i - 1] != '$') continue;
    while (i + 1 < production.size() && std::isdigit(static_cast<unsigned char>(production[i + 1]))) ++i;
  }
  return text;
}

// The result points to a string literal, so it stays valid after the local key is gone.
const char* item_words(std::string_view production, int dot) {
  std::string key = unnumbered_production(production);
  // The first matching row wins, so a second row with the same production and dot would never be
  // reached.
  for (const item_row& row : rows)
    if (row.dot == dot && key == row.production) return row.words;
  return nullptr;
}
