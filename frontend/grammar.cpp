#include "frontend/grammar.h"

namespace full {

const char* const nonterminals[] = {
    "$accept", "prog",       "$@1",  "$@2", "const_decls", "const_ids",  "$@3",       "var_decls",  "var_ids",
    "$@4",     "proc_decls", "proc", "$@5", "$@6",         "statements", "statement", "expression", "operator",
};

// Rule numbers count from 1 in this order. The $@n symbols are the empty
// points inside a production where an action runs.
const char* const productions[] = {
    "$accept: prog $end",
    "$@1:",
    "$@2:",
    "prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT",
    "const_decls:",
    "const_decls: CONST const_ids SEMICOLON",
    "const_ids: ID EQ NUM",
    "$@3:",
    "const_ids: ID EQ NUM COMMA $@3 const_ids",
    "var_decls:",
    "var_decls: VAR var_ids SEMICOLON",
    "var_ids: ID",
    "$@4:",
    "var_ids: ID COMMA $@4 var_ids",
    "proc_decls:",
    "proc_decls: proc proc_decls",
    "$@5:",
    "$@6:",
    "proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON",
    "statements: statement",
    "statements: statement SEMICOLON statements",
    "statement: ID ASSIGN expression",
    "statement: ID OPEN CLOSE",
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

// `not` takes a following chain of operators, except `and` and `or`, which
// end it. Binary operators all group to the right, and `else` goes with the
// nearest `if`: both by shifting.
const reduce_preference preferences[] = {
    {"expression: NOT expression", "AND OR"},
};

const grammar_text grammar{nonterminals, productions, preferences};

}  // namespace full

namespace basic {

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

const grammar_text grammar{nonterminals, productions, preferences};

}  // namespace basic

const grammar_text& full_grammar() { return full::grammar; }
const grammar_text& basic_grammar() { return basic::grammar; }
