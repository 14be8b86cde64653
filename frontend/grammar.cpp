// The two grammars. Statements, expressions and operators are written once
// and joined to each grammar's own productions; only the full language has
// procedures, so only it has a call statement.
#include "frontend/grammar.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// A list of n texts.
template <std::size_t n>
using texts = std::array<const char*, n>;

// Lists joined in order into one, at compile time.
template <std::size_t... n>
constexpr texts<(n + ...)> joined(const texts<n>&... lists) {
  texts<(n + ...)> all{};
  auto at = all.begin();
  ((at = std::copy(lists.begin(), lists.end(), at)), ...);
  return all;
}

// The list without the one entry `left_out`.
template <std::size_t n>
constexpr texts<n - 1> without(const texts<n>& list, std::string_view left_out) {
  texts<n - 1> rest{};
  auto at = rest.begin();
  for (const char* text : list)
    if (text != left_out) *at++ = text;
  return rest;
}

// Shared by both grammars, after their own nonterminals and productions.
constexpr auto statement_nonterminals =
    std::to_array<const char*>({"statements", "statement", "expression", "operator"});

// Only a grammar with procedures has it.
constexpr const char* call = "statement: ID OPEN CLOSE";

constexpr auto statements = std::to_array<const char*>({
    "statements: statement",
    "statements: statement SEMICOLON statements",
    "statement: ID ASSIGN expression",
    call,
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
});

// `not` takes a following chain of operators, except `and` and `or`, which
// end it. Binary operators all group to the right, and `else` goes with the
// nearest `if`: both by shifting.
constexpr reduce_preference preferences[] = {
    {"expression: NOT expression", "AND OR"},
};

// The full language. The $@n symbols are the empty points inside a
// production where an action runs.
constexpr auto full_nonterminals =
    std::to_array<const char*>({"$accept", "prog", "$@1", "$@2", "const_decls", "const_ids", "$@3", "var_decls",
                                "var_ids", "$@4", "proc_decls", "proc", "$@5", "$@6"});

// Rule numbers count from 1 in this order, the statements' following.
constexpr auto full_productions = std::to_array<const char*>({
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
});

constexpr auto full_symbols = joined(full_nonterminals, statement_nonterminals);
constexpr auto full_rules = joined(full_productions, statements);
constexpr grammar_text full{full_symbols, full_rules, preferences};

// kelc-basic: no header, no procedures.
constexpr auto basic_nonterminals =
    std::to_array<const char*>({"$accept", "prog", "const_decls", "const_ids", "$@1", "var_decls", "var_ids", "$@2"});

// Rule numbers count from 1 in this order, the statements' following.
constexpr auto basic_productions = std::to_array<const char*>({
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
});

constexpr auto basic_symbols = joined(basic_nonterminals, statement_nonterminals);
constexpr auto basic_rules = joined(basic_productions, without(statements, call));
constexpr grammar_text basic{basic_symbols, basic_rules, preferences};

}  // namespace

const grammar_text& full_grammar() { return full; }
const grammar_text& basic_grammar() { return basic; }
