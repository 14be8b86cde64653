// kel-token-spans: what the compilers' scanner makes of a source, span by
// span, so that an editor's highlighting can be compared with it.
//
//   kel-token-spans SOURCE
//
// Writes one line per span, "LINE COLUMN LENGTH NAME", covering every byte
// of SOURCE in order: LINE from 1, COLUMN the 1-based byte in that line,
// LENGTH in bytes. NAME is the token's name as syntax errors print it
// ("BEGN", "ID", "ASSIGN"), or for what yylex skips: COMMENT, BLANK (white
// space, the double quote included) or ERROR (a byte that starts no token).
//
// The spans are the longest matches of the automaton built from the
// scanner's rules, as the one compiled into the programs is; yylex reads
// the same file alongside and must return each token found so, with its
// text and line. Exit status 0, or 1 with a message where they part.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/dfa.h"
#include "frontend/nfa.h"
#include "frontend/scanner.h"
#include "frontend/scanner_rules.h"
#include "frontend/tokens.h"

namespace {

struct failure {
  std::string what;
};

// Writes spans in source order, counting lines as it goes.
class span_writer {
 public:
  void write(std::string_view span, std::string_view name) {
    std::cout << line_ << ' ' << column_ << ' ' << span.size() << ' ' << name << '\n';
    for (char c : span) {
      ++column_;
      if (c != '\n') continue;
      ++line_;
      column_ = 1;
    }
  }
  int line() const { return line_; }

 private:
  int line_ = 1;
  std::size_t column_ = 1;
};

// The scanner's automaton, built from the same rules as the one compiled
// into the programs: the longest match at the start of `text`, and its rule.
class rule_automaton {
 public:
  rule_automaton() : automaton_(build_dfa(build_nfa(scanner_rules()))) {}

  std::pair<std::size_t, const scanner_rule*> longest_match(std::string_view text) const {
    std::size_t best = 0;
    int rule = -1;
    int state = automaton_.start;
    for (std::size_t i = 0; i < text.size(); ++i) {
      state = automaton_.step(state, static_cast<unsigned char>(text[i]));
      if (state == dfa::dead) break;
      if (automaton_.accepts[state] >= 0) {
        best = i + 1;
        rule = automaton_.accepts[state];
      }
    }
    if (rule < 0) throw failure{"no rule matches at " + std::string(text.substr(0, 20))};
    return {best, &scanner_rules()[static_cast<std::size_t>(rule)]};
  }

 private:
  dfa automaton_;
};

// The name of a span yylex skips: the two kinds of comment, white space, or
// a byte that starts no token.
std::string_view skipped_name(const scanner_rule& rule, std::string_view text) {
  if (rule.action == rule_action::error) return "ERROR";
  return text[0] == '/' ? "COMMENT" : "BLANK";
}

// yylex must return the token the automaton found, with its text and line.
std::string_view confirmed_token(const scanner_rule& rule, std::string_view text, int line) {
  int code = yylex();
  std::string where = " at line " + std::to_string(line) + ", " + std::string(text);
  if (code != rule.token) throw failure{std::string("yylex returned ") + token_name(code) + where};
  if ((code == ID || code == NUM) && yylval != text) throw failure{"yylex read " + std::string(yylval) + where};
  if (yylineno != line) throw failure{"yylex put it on line " + std::to_string(yylineno) + where};
  return token_name(code);
}

void write_spans(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw failure{std::string("cannot read ") + path};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  yyin = std::fopen(path, "rb");
  if (yyin == nullptr) throw failure{std::string("cannot open ") + path};

  std::string_view source = bytes;
  rule_automaton automaton;
  span_writer out;
  for (std::size_t at = 0; at < source.size();) {
    auto [length, rule] = automaton.longest_match(source.substr(at));
    std::string_view text = source.substr(at, length);
    bool token = rule->action == rule_action::token;
    out.write(text, token ? confirmed_token(*rule, text, out.line()) : skipped_name(*rule, text));
    at += length;
  }
  if (yylex() != END_OF_INPUT) throw failure{"yylex returned a token after the end"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kel-token-spans SOURCE\n";
    return 1;
  }
  try {
    write_spans(argv[1]);
  } catch (const failure& f) {
    std::cerr << "kel-token-spans: " << argv[1] << ": " << f.what << '\n';
    return 1;
  }
  return 0;
}
