#include "frontend/parser.h"

#include <array>

#include "frontend/diagnostics.h"
#include "frontend/scanner.h"

int yychar = -2;
int yynerrs = 0;

namespace {

constexpr int no_token = -2;

const parse_tables* tables = nullptr;
action_fn run_action = nullptr;

int symbol_of(int code) {
  if (code <= 0) return 0;
  if (code == 256) return 1;
  if (code >= 258 && code <= 290) return code - 255;
  return 2;
}

// "syntax error, unexpected U[, expecting E1[ or E2...]]", naming the
// expected tokens only when there are at most four.
std::string syntax_error_message(int state, int unexpected) {
  const char* const* names = tables->symbol_names;
  std::string message = "syntax error, unexpected ";
  message += names[unexpected];
  std::vector<int> expected;
  for (int t = 0; t < tables->terminal_count; ++t)
    if (tables->shift_target(state, t) >= 0 && t != 1) expected.push_back(t);
  if (expected.size() > 4) return message;
  for (size_t i = 0; i < expected.size(); ++i) {
    message += i == 0 ? ", expecting " : " or ";
    message += names[expected[i]];
  }
  return message;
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
        lookahead_ = symbol_of(yychar);
      }
      int target = tables->shift_target(state, lookahead_);
      if (target >= 0) {
        yychar = no_token;
        if (!push(target)) return 2;
        semantic_value& shifted = values_[top_];
        if (yylval.empty()) {
          shifted.text.clear();  // most tokens carry no text: skip the copy
        } else {
          shifted.text = yylval;
        }
        shifted.code = 0;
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
    yyerror("memory exhausted");
    return false;
  }

  // $$ starts as $1; for an empty production, as whatever the slot the
  // result will occupy still holds from earlier.
  bool reduce(int rule) {
    int length = tables->rule_length[rule];
    int first = top_ - length + 1;
    result_ = values_[first];
    run_action(rule, &values_[first], result_);
    top_ -= length;
    int lhs = tables->rule_lhs[rule];
    if (!push(tables->goto_state(states_[top_], lhs))) return false;
    values_[top_] = std::move(result_);
    return true;
  }

  int syntax_error(int state) {
    ++yynerrs;
    yyerror(syntax_error_message(state, lookahead_).c_str());
    return 1;
  }

  std::array<int, parse_stack_size> states_{};
  std::array<semantic_value, parse_stack_size> values_{};
  semantic_value result_;
  int top_ = 0;
  int lookahead_ = 0;
};

}  // namespace

void set_translation(const parse_tables& t, action_fn action) {
  tables = &t;
  run_action = action;
}

int yyparse() {
  engine parser;  // fresh stacks: every slot starts empty
  return parser.run();
}
