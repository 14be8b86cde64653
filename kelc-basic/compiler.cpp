// kelc-basic: constants, variables and one statement, all at one level.
// One action per production of the reduced grammar; $1 is v[0], and an
// action point reads the symbols before it below v[0].
#include <string>
#include <unordered_map>

#include "frontend/diagnostics.h"
#include "frontend/driver.h"
#include "frontend/parser.h"
#include "frontend/tokens.h"
#include "kelc-basic/grammar.h"
#include "kelc-basic/id_info.h"
#include "target/constant.h"
#include "target/frame.h"
#include "target/instructions.h"
#include "target/statements.h"

namespace {

using value = semantic_value;

struct name_hash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct name_entry {
  id_info info;
  std::string operand;  // a constant's LIT operand
};

// symbol_table: every name, constant or variable; vars: variables so far.
std::unordered_map<std::string, name_entry, name_hash, std::equal_to<>> symbol_table;
std::int32_t vars = 0;

const name_entry* lookup(std::string_view name) {
  auto it = symbol_table.find(name);
  return it == symbol_table.end() ? nullptr : &it->second;
}

void set_code(value& result, code c) {
  result.text.clear();
  result.code = c;
}

// Adds the name unless it is there already, hashing it once: names can be
// megabytes long.
bool enter_name(std::string_view name, name_entry entry) {
  return symbol_table.emplace(std::string(name), std::move(entry)).second;
}

void declare_constant(std::string_view name, std::string_view digits) {
  if (!enter_name(name, {const_info(constant_value(digits)), constant_operand(digits)})) report_duplicate(name);
}

// A duplicate takes no number: count only once the name is in.
void declare_variable(std::string_view name) {
  if (!enter_name(name, {var_info(vars + 1), {}})) return report_duplicate(name);
  ++vars;
}

// prog: const_decls var_decls statement DOT
void program(value* v, value&) { write_program(vars, no_code, v[2].code); }

// const_decls: (empty) | CONST const_ids SEMICOLON
// const_ids: ID EQ NUM COMMA $@1 const_ids
// var_decls: (empty)
// var_ids: ID COMMA $@2 var_ids
void nothing(value*, value& result) { set_code(result, no_code); }

// const_ids: ID EQ NUM
void last_constant(value* v, value& result) {
  declare_constant(v[0].text, v[2].text);
  set_code(result, no_code);
}

// $@1: (empty), after ID EQ NUM COMMA
void listed_constant(value* v, value&) { declare_constant(v[-4].text, v[-2].text); }

// var_ids: ID
void last_variable(value* v, value& result) {
  declare_variable(v[0].text);
  set_code(result, no_code);
}

// $@2: (empty), after ID COMMA
void listed_variable(value* v, value&) { declare_variable(v[-2].text); }

// statements: statement SEMICOLON statements
void statement_list(value* v, value& result) { set_code(result, code_join(v[0].code, v[2].code)); }

// statement: ID ASSIGN expression
void assignment(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* target = lookup(v[0].text);
  if (target == nullptr) return report_not_declared(v[0].text);
  if (target->info.kind != variable_kind) return report_not_variable(v[0].text);
  set_code(result, code_join(v[2].code, store_line(0, target->info.offset)));
}

// statement: WHILE expression DO statement
void while_loop(value* v, value& result) { set_code(result, while_statement(v[1].code, v[3].code)); }

// statement: BEGN statements END
// expression: OPEN expression CLOSE
void second_part(value* v, value& result) { set_code(result, v[1].code); }

// statement: IF expression THEN statement
void if_then(value* v, value& result) { set_code(result, if_statement(v[1].code, v[3].code)); }

// statement: IF expression THEN statement ELSE statement
void if_then_else(value* v, value& result) {
  set_code(result, if_else_statement(v[1].code, v[3].code, v[5].code));
}

// expression: NUM
void number(value* v, value& result) { set_code(result, lit_line(v[0].text)); }

// expression: ID
void name(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* used = lookup(v[0].text);
  if (used == nullptr) return report_not_declared(v[0].text);
  if (used->info.kind == constant_kind) return set_code(result, lit_line(used->operand));
  set_code(result, load_line(0, used->info.offset));
}

// expression: expression operator expression
void binary(value* v, value& result) { set_code(result, binary_expression(v[0].code, v[1].code, v[2].code)); }

// expression: NOT expression
void negation(value* v, value& result) { set_code(result, not_expression(v[1].code)); }

// operator: ADD | SUB | MUL | DIV | EQ | NEQ | GE | GT | LE | LT | AND | OR
template <int token>
void op(value*, value& result) {
  set_code(result, operator_line(token));
}

using action = void (*)(value*, value&);

// Indexed by rule number. Rules 9 (var_decls: VAR var_ids SEMICOLON) and
// 13 (statements: statement) keep the engine's default, $1.
const action actions[] = {
    nullptr,      nullptr,        program,    nothing,      nothing,      last_constant,
    listed_constant, nothing,     nothing,    nullptr,      last_variable, listed_variable,
    nothing,      nullptr,        statement_list, assignment, while_loop, second_part,
    if_then,      if_then_else,   number,     name,         second_part,  binary,
    negation,     op<ADD>,        op<SUB>,    op<MUL>,      op<DIV>,      op<EQ>,
    op<NEQ>,      op<GE>,         op<GT>,     op<LE>,       op<LT>,       op<AND>,
    op<OR>,
};
static_assert(sizeof actions / sizeof actions[0] == 37);

void translate(int rule, value* rhs, value& result) {
  if (action a = actions[rule]) a(rhs, result);
}

}  // namespace

void setup_compiler() {
  set_translation(basic_parse_tables(), translate);
}

void reset_translation() {
  symbol_table.clear();
  vars = 0;
}
