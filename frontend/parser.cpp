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

class engine {
 public:
  int run() {
    yynerrs = 0;
    yychar = no_token;
    top_ = 0;
    states_[0] = 0;
    for (;;) {
      int state = states_[top_];
      if (state == tables->accept_state) return 0;
      int default_rule = tables->default_rule[state];
      if (!tables->reads[state]) {
        if (!reduce(default_rule)) return 2;
        continue;
      }
      if (yychar == no_token) {
        yychar = yylex();
        lookahead_ = terminal_of(yychar);
      }
      int target = tables->shift_target(state, lookahead_);
      if (target >= 0) {
        int shifted = yychar;
        yychar = no_token;
        if (!push(target)) return 2;
        shift_value(shifted, values_[top_]);
        continue;
      }
      if (default_rule == 0) return syntax_error(state);
      if (!reduce(default_rule)) return 2;
    }
  }

 private:
  // False when the stack is full ("memory exhausted" has been reported).
  bool push(int state) {
    ++top_;
    states_[top_] = state;
    if (top_ + 1 < parse_stack_size) return true;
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
  bool reduce(int rule) {
    int length = tables->rule_length[rule];
    int first = top_ - length + 1;
    result_ = values_[first];
    if (action_fn action = tables->actions[rule]) action(&values_[first], result_);
    top_ -= length;
    int lhs = tables->rule_lhs[rule];
    if (!push(tables->goto_state(states_[top_], lhs))) return false;
    values_[top_] = result_;
    return true;
  }

  int syntax_error(int state) {
    ++yynerrs;
    report_syntax_error(tables->symbol_names[lookahead_], expected_tokens(state));
    return 1;
  }

  std::array<int, parse_stack_size> states_{};
  std::array<semantic_value, parse_stack_size> values_{};
  semantic_value result_;
  int top_ = 0;
  int lookahead_ = 0;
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
