/*
 * Pairs the text of each production with the name of the action it runs, in three constant tables
 * handed out as spans. Both columns are plain strings, so a misspelling in either still compiles
 * here. A grammar's set is the shared statements table joined with one of the other two, not both,
 * since texts such as "const_decls:" stand in each. The $@n rules are numbered per grammar:
 * listed_constant is $@3 in one and $@1 in the other.
 */
#include "translation/bindings.h"

namespace {

// The action each production runs (translation/actions.h), the production
// written exactly as in the grammar; null keeps $$ = $1.

// Statements and expressions, written alike in both grammars.
const action_binding statements[] = {
    {"statements: statement", nullptr},
    {"statements: statement SEMICOLON statements", nullptr},
    {"statement: ID ASSIGN expression", "assignment"},
    {"statement: WHILE expression DO statement", "while_loop"},
    {"statement: BEGN statements END", nullptr},
    {"statement: IF expression THEN statement", "if_then"},
    {"statement: IF expression THEN statement ELSE statement", "if_then_else"},
    {"expression: NUM", "number"},
    {"expression: ID", "name"},
    {"expression: OPEN expression CLOSE", nullptr},
    {"expression: expression operator expression", "binary"},
    {"expression: NOT expression", "negation"},
    {"operator: ADD", "operation<ADD>"},
    {"operator: SUB", "operation<SUB>"},
    {"operator: MUL", "operation<MUL>"},
    {"operator: DIV", "operation<DIV>"},
    {"operator: EQ", "operation<EQ>"},
    {"operator: NEQ", "operation<NEQ>"},
    {"operator: GE", "operation<GE>"},
    {"operator: GT", "operation<GT>"},
    {"operator: LE", "operation<LE>"},
    {"operator: LT", "operation<LT>"},
    {"operator: AND", "operation<AND>"},
    {"operator: OR", "operation<OR>"},
};

// The rest of the full grammar.
const action_binding full[] = {
    {"$@1:", "header_begins"},
    {"$@2:", "main_begins"},
    {"prog: INOUT $@1 var_ids SEMICOLON $@2 const_decls var_decls proc_decls statement DOT", "program"},
    {"const_decls:", "no_text"},
    {"const_decls: CONST const_ids SEMICOLON", "no_text"},
    {"const_ids: ID EQ NUM", "last_constant"},
    {"$@3:", "listed_constant"},
    {"const_ids: ID EQ NUM COMMA $@3 const_ids", "no_text"},
    {"var_decls:", "no_text"},
    {"var_decls: VAR var_ids SEMICOLON", nullptr},
    {"var_ids: ID", "last_variable"},
    {"$@4:", "listed_variable"},
    {"var_ids: ID COMMA $@4 var_ids", "no_text"},
    {"proc_decls:", "no_text"},
    {"proc_decls: proc proc_decls", nullptr},
    {"$@5:", "procedure_begins"},
    {"$@6:", "procedure_declared"},
    {"proc: PROC ID SEMICOLON $@5 const_decls var_decls $@6 proc_decls statement SEMICOLON", "procedure"},
    {"statement: ID OPEN CLOSE", "call"},
};

// The rest of kelc-basic's grammar: everything but the program itself
// translates as in the full language.
const action_binding basic[] = {
    {"prog: const_decls var_decls statement DOT", "basic_program"},
    {"const_decls:", "no_text"},
    {"const_decls: CONST const_ids SEMICOLON", "no_text"},
    {"const_ids: ID EQ NUM", "last_constant"},
    {"$@1:", "listed_constant"},
    {"const_ids: ID EQ NUM COMMA $@1 const_ids", "no_text"},
    {"var_decls:", "no_text"},
    {"var_decls: VAR var_ids SEMICOLON", nullptr},
    {"var_ids: ID", "last_variable"},
    {"$@2:", "listed_variable"},
    {"var_ids: ID COMMA $@2 var_ids", "no_text"},
};

}  // namespace

// An operator row runs before binary: for a + b, operation<ADD> leaves the opcode in v[1], where
// binary reads it.
std::span<const action_binding> statement_bindings() { return statements; }
// Order inside proc matters: $@5 goes a level deeper before the declarations, and $@6 enters the
// procedure once its variables are counted but before the inner procedures and the body, which may
// call it.
std::span<const action_binding> full_bindings() { return full; }
// No row here runs header_begins or main_begins, so the level stays 0, where basic_program reads
// its variable count.
std::span<const action_binding> basic_bindings() { return basic; }
