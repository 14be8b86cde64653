/*
 * Holds the reduced grammar as plain text: nonterminals, productions and conflict preferences,
 * bundled into one static object that is handed out by reference. A production's position is its
 * rule number, and the action bindings repeat its exact spelling, so an edit here must be matched
 * there. Each empty $@ rule stands just before the production that uses it.
 */
#include "kelc-basic/grammar.h"

namespace {

const char* const nonterminals[] = {
    "$accept", "prog", "const_decls", "const_ids", "$@1",        "var_decls",
    "var_ids", "$@2",  "statements",  "statement", "expression", "operator",
};

// Rule numbers count from 1 in this order.
const char* const productions[] = {
    "$accept: prog $end",
    "prog: const_decls var_decls statement DOT",
    "const_decls:",
    "const_decls: CONST const_ids SEMICOLON",
    "const_ids: ID EQ NUM",
    "$@1:",
    "const_ids: ID EQ NUM COMMA $@1 const_ids",
    "var_decls:",
    "var_decls: VAR var_ids SEMICOLON",
    "var_ids: ID",
    "$@2:",
    "var_ids: ID COMMA $@2 var_ids",
    "statements: statement",
    "statements: statement SEMICOLON statements",
    "statement: ID ASSIGN expression",
    "statement: WHILE expression DO statement",
    "statement: BEGN statements END",
    "statement: IF expression THEN statement",
    "statement: IF expression THEN statement ELSE statement",
    "expression: NUM",
    "expression: ID",
    "expression: OPEN expression CLOSE",
    "expression: expression operator expression",
    "expression: NOT expression",
    "operator: ADD",
    "operator: SUB",
    "operator: MUL",
    "operator: DIV",
    "operator: EQ",
    "operator: NEQ",
    "operator: GE",
    "operator: GT",
    "operator: LE",
    "operator: LT",
    "operator: AND",
    "operator: OR",
};

// As in the full language: `and` and `or` end a `not`; every other
// conflict shifts.
const reduce_preference preferences[] = {
    {"expression: NOT expression", "AND OR"},
};

// With "AND OR" listed, `not a and b` groups as (not a) and b, while `not a + b` shifts and
// negates the whole sum.
const grammar_text grammar{nonterminals, productions, preferences};

}  // namespace

const grammar_text& basic_grammar() { return grammar; }
