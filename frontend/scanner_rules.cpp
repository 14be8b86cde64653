#include "frontend/scanner_rules.h"

#include "frontend/tokens.h"

namespace {

constexpr pattern_kind lit = pattern_kind::literal;
constexpr pattern_kind kw = pattern_kind::keyword;
constexpr pattern_kind re = pattern_kind::regex;
constexpr rule_action tok = rule_action::token;
constexpr rule_action skip = rule_action::skip;

const scanner_rule rules[] = {
    // A line comment counts only when a newline ends it; a block comment
    // ends at the first "*/".
    {re, "//[^\\n]*\\n", skip, 0},
    {re, "/\\*([^*]|\\*+[^*/])*\\*+/", skip, 0},
    {lit, "(", tok, OPEN},
    {lit, ")", tok, CLOSE},
    // The double quote is white space: "x" reads like x.
    {re, "[\\t\\n \"]+", skip, 0},
    {lit, ";", tok, SEMICOLON},
    {lit, ",", tok, COMMA},
    {lit, ".", tok, DOT},
    {kw, "if", tok, IF},
    {kw, "then", tok, THEN},
    {kw, "else", tok, ELSE},
    {kw, "begin", tok, BEGN},
    {kw, "end", tok, END},
    {kw, "while", tok, WHILE},
    {kw, "do", tok, DO},
    {kw, "in/out", tok, INOUT},
    {kw, "or", tok, OR},
    {kw, "and", tok, AND},
    {kw, "not", tok, NOT},
    {kw, "proc", tok, PROC},
    {kw, "var", tok, VAR},
    {kw, "const", tok, CONST},
    {lit, ":=", tok, ASSIGN},
    {lit, "+", tok, ADD},
    {lit, "-", tok, SUB},
    {lit, "*", tok, MUL},
    {lit, "/", tok, DIV},
    {lit, "=", tok, EQ},
    {lit, "<>", tok, NEQ},
    {lit, "<", tok, LT},
    {lit, "<=", tok, LE},
    {lit, ">", tok, GT},
    {lit, ">=", tok, GE},
    {re, "[A-Za-z][A-Za-z0-9]*", tok, ID},
    {re, "[0-9]+", tok, NUM},
    // Anything else but a newline, NUL and bytes above 127 included.
    {re, ".", rule_action::error, 0},
};

}  // namespace

std::span<const scanner_rule> scanner_rules() { return rules; }
