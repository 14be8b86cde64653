// kelc-basic: constants, variables and one statement, all at one level.
// One action per production of the reduced grammar; $1 is v[0], and an
// action point reads the symbols before it below v[0].
#include <string>

#include "frontend/diagnostics.h"
#include "frontend/driver.h"
#include "frontend/name_map.h"
#include "frontend/parser.h"
#include "frontend/tokens.h"
#include "kelc-basic/grammar.h"
#include "kelc-basic/id_info.h"
#include "target/constant.h"
#include "target/frame.h"
#include "target/instructions.h"
#include "target/statement_actions.h"

namespace {

using value = semantic_value;

struct name_entry {
  id_info info;
  std::string operand;  // a constant's LIT operand
};

// symbol_table: every name, constant or variable; vars: variables so far.
name_map_of<name_entry> symbol_table;
std::int32_t vars = 0;

const name_entry* lookup(std::string_view name) { return find_name(symbol_table, name); }

void declare_constant(std::string_view name, std::string_view digits) {
  name_entry entry{const_info(constant_value(digits)), constant_operand(digits)};
  if (!enter_name(symbol_table, name, std::move(entry))) report_duplicate(name);
}

// A duplicate takes no number: count only once the name is in.
void declare_variable(std::string_view name) {
  if (!enter_name(symbol_table, name, name_entry{var_info(vars + 1), {}})) return report_duplicate(name);
  ++vars;
}

// prog: const_decls var_decls statement DOT
void program(value* v, value&) { write_program(vars, no_code, v[2].code); }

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

// statement: ID ASSIGN expression
void assignment(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* target = lookup(v[0].text);
  if (target == nullptr) return report_not_declared(v[0].text);
  if (target->info.kind != variable_kind) return report_not_variable(v[0].text);
  set_code(result, code_join(v[2].code, store_line(0, target->info.offset)));
}

// expression: ID
void name(value* v, value& result) {
  set_code(result, no_code);
  const name_entry* used = lookup(v[0].text);
  if (used == nullptr) return report_not_declared(v[0].text);
  if (used->info.kind == constant_kind) return set_code(result, lit_line(used->operand));
  set_code(result, load_line(0, used->info.offset));
}

using action = void (*)(value*, value&);

constexpr action none = no_code_action;  // an empty section or list: no text

// Indexed by rule number. Rules 9 (var_decls: VAR var_ids SEMICOLON) and
// 13 (statements: statement) keep the engine's default, $1; the actions
// of statements and expressions without names are the shared ones.
const action actions[] = {
    nullptr,              nullptr,              program,              none,
    none,                 last_constant,        listed_constant,      none,
    none,                 nullptr,              last_variable,        listed_variable,
    none,                 nullptr,              statement_list_action, assignment,
    while_action,         inner_part_action,    if_action,            if_else_action,
    number_action,        name,                 inner_part_action,    binary_action,
    not_action,           operator_action<ADD>, operator_action<SUB>, operator_action<MUL>,
    operator_action<DIV>, operator_action<EQ>,  operator_action<NEQ>, operator_action<GE>,
    operator_action<GT>,  operator_action<LE>,  operator_action<LT>,  operator_action<AND>,
    operator_action<OR>,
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
