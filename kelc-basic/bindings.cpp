#include "kelc-basic/grammar.h"

namespace {

// The action each production of kelc-basic/grammar.cpp runs but those of
// statements and expressions (translation/bindings.cpp), the production
// written exactly as in the grammar; null keeps $$ = $1. Everything but
// the program itself translates as in the full language.
const action_binding bindings[] = {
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

std::span<const action_binding> basic_bindings() { return bindings; }
