// The scanner's rules as data: the automaton is derived from this list.
#pragma once

#include <span>

enum class pattern_kind {
  literal,  // the text itself, byte for byte
  keyword,  // the text, letters matched in any case
  regex,    // a pattern: ( ) | * + ? . [set] [^set] and \ escapes
};

enum class rule_action {
  token,  // return the rule's token code
  skip,   // comment or white space: count its newlines, return nothing
  error,  // report the character and go on
};

struct scanner_rule {
  pattern_kind kind;
  const char* pattern;
  rule_action action;
  int token;  // for rule_action::token
};

// In priority order: on matches of equal length the earlier rule wins.
std::span<const scanner_rule> scanner_rules();
