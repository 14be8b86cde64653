#include "frontend/parser.h"

#include <array>
#include <vector>

#include "frontend/diagnostics.h"
#include "frontend/scanner.h"
#include "frontend/tokens.h"

int yychar = no_token;
int yynerrs = 0;

namespace {

const parse_tables* tables = nullptr;
token_fn token_action = nullptr;

// The tokens the state shifts, by name; "error" is not one of them.
std::vector<const char*> expected_tokens(int state) {
  std::vector<const char*> expected;
  for (int t = 0; t < tables->terminal_count; ++t)
    if (t != error_terminal && tables->shift_target(state, t) >= 0) expected.push_back(tables->symbol_names[t]);
  return expected;
}

// The engine keeps what its loop reads in local variables, the tables
// and the stack top among them, so that the calls to the scanner and the
// actions do not make it load them again.
class engine {
 public:
  int run() {
    const parse_tables t = *tables;
    yynerrs = 0;
    yychar = no_token;
    int top = 0;
    int state = 0;
    int lookahead = 0;
    states_[0] = 0;
    for (;;) {
      int rule = t.default_rule[state];
      if (t.reads[state]) {
        if (yychar == no_token) {
          yychar = yylex();
          lookahead = terminal_of(yychar);
        }
        int target = t.shift_target(state, lookahead);
        if (target >= 0) {
          int shifted = yychar;
          yychar = no_token;
          if (!push(top, target)) return 2;
          // Only shifting "$end" enters the accepting state.
          if (target == t.accept_state) return 0;
          shift_value(shifted, values_[top]);
          state = target;
          continue;
        }
        if (rule == 0) return syntax_error(t, state, lookahead);
      }
      if (!reduce(t, top, rule)) return 2;
      state = states_[top];
    }
  }

 private:
  // False when the stack is full ("memory exhausted" has been reported).
  bool push(int& top, int state) {
    ++top;
    states_[top] = state;
    if (top + 1 < parse_stack_size) return true;
    report_stack_exhausted();
    return false;
  }

  // A token's text is interned once, here; most tokens carry none.
  void shift_value(int code, semantic_value& value) {
    value = semantic_value{};
    if (!yylval.empty()) value.text = intern(yylval);
    if (token_action != nullptr) token_action(code, value);
  }

  // $$ starts as $1; for an empty production, as whatever the slot the
  // result will occupy still holds from earlier.
  bool reduce(const parse_tables& t, int& top, int rule) {
    int length = t.rule_length[rule];
    int first = top - length + 1;
    semantic_value result = values_[first];
    if (action_fn action = t.actions[rule]) action(&values_[first], result);
    top -= length;
    if (!push(top, t.goto_state(states_[top], t.rule_lhs[rule]))) return false;
    values_[top] = result;
    return true;
  }

  int syntax_error(const parse_tables& t, int state, int lookahead) {
    ++yynerrs;
    report_syntax_error(t.symbol_names[lookahead], expected_tokens(state));
    return 1;
  }

  std::array<int, parse_stack_size> states_{};
  std::array<semantic_value, parse_stack_size> values_{};
};

}  // namespace

void set_translation(const parse_tables& t, token_fn on_shift) {
  tables = &t;
  token_action = on_shift;
}

int yyparse() {
  engine parser;  // fresh stacks: every slot starts empty
  return parser.run();
}

void parser_reset() {
  tables = nullptr;
  token_action = nullptr;
  yychar = no_token;
  yynerrs = 0;
}
