// The actions of statements and expressions. Each construct's parts have
// appended their code already, in order; an action adds the construct's
// own lines and fills in the label slots its keywords reserved
// (translation/token_values.h). Labels are taken from jumplabel_counter
// as each construct is completed, so inner constructs hold the lower
// numbers.
#include <cstdint>

#include "assembly/instructions.h"
#include "assembly/labels.h"
#include "frontend/diagnostics.h"
#include "translation/actions.h"
#include "translation/levels.h"
#include "translation/name_table.h"
#include "translation/recording.h"

namespace {

std::int64_t level_difference(const id_info& info) { return std::int64_t{level} - info.decl_level; }

// The label after `k`, wrapping like the counter.
std::int32_t next_label(std::int32_t k) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(k) + 1u); }

}  // namespace

// statement: ID ASSIGN expression
//   expression STO  (no code at all for a name that is not a variable)
void assignment(value* v, value&) {
  const name_entry* target = lookup(v[0].text);
  if constexpr (recording_build) record_use(name_use_role::store, v[0], target);
  if (target == nullptr || target->info.kind != variable_kind) code_truncate(v[0].mark);
  if (target == nullptr) return report_not_declared(symbol_text(v[0].text));
  if (target->info.kind != variable_kind) return report_not_variable(symbol_text(v[0].text));
  emit_store(origin(v[0]), level_difference(target->info), target->info.offset);
}

// statement: ID OPEN CLOSE
void call(value* v, value&) {
  const name_entry* callee = lookup(v[0].text);
  if constexpr (recording_build) record_use(name_use_role::call, v[0], callee);
  if (callee == nullptr) return report_not_declared(symbol_text(v[0].text));
  if (callee->info.kind != procedure_kind) return report_not_procedure(symbol_text(v[0].text));
  emit_call(origin(v[0]), v[0].text, level_difference(callee->info), callee->info.local_count);
}

// statement: WHILE expression DO statement
//   Lk: cond JFALSE Lk+1 body JMP Lk Lk+1:  (two labels; WHILE and DO
//   reserved the first two lines)
void while_loop(value* v, value&) {
  std::int32_t k = take_labels(2);
  fill_label(v[0].mark, k);
  fill_label(v[2].mark, next_label(k));
  emit_label_use(origin(v[0]), label_use::jmp, k);
  emit_label_use(origin(v[0]), label_use::label, next_label(k));
}

// statement: IF expression THEN statement
//   cond JFALSE Lk then Lk:  (one label; THEN reserved the jump)
void if_then(value* v, value&) {
  std::int32_t k = take_labels(1);
  fill_label(v[2].mark, k);
  emit_label_use(origin(v[0]), label_use::label, k);
}

// statement: IF expression THEN statement ELSE statement
//   cond JFALSE Lk then JMP Lk+1 Lk: else Lk+1:  (two labels; THEN
//   reserved the first jump, ELSE the second and the label behind it)
void if_then_else(value* v, value&) {
  std::int32_t k = take_labels(2);
  fill_label(v[2].mark, k);
  fill_label(v[4].mark, next_label(k));
  fill_label(v[4].mark + label_slot_size, k);
  emit_label_use(origin(v[0]), label_use::label, next_label(k));
}

// expression: NUM
void number(value* v, value&) { emit_lit(origin(v[0]), v[0].text); }

// expression: ID
void name(value* v, value&) {
  const name_entry* used = lookup(v[0].text);
  if constexpr (recording_build) record_use(name_use_role::load, v[0], used);
  if (used == nullptr) return report_not_declared(symbol_text(v[0].text));
  if (used->info.kind == procedure_kind) return report_not_variable(symbol_text(v[0].text));
  if (used->info.kind == constant_kind) return emit_lit(origin(v[0]), used->operand);
  emit_load(origin(v[0]), level_difference(used->info), used->info.offset);
}

// expression: expression operator expression  (both operands, then the operator)
void binary(value* v, value&) {
  auto instruction = static_cast<opcode>(v[1].operation);
  if constexpr (recording_build) record_operation(instruction, v[1], &v[0], v[2]);
  emit_plain(origin(v[1]), instruction);
}

// expression: NOT expression
void negation(value* v, value&) {
  constexpr opcode instruction = token(NOT).instruction.value();
  if constexpr (recording_build) record_operation(instruction, v[0], nullptr, v[1]);
  emit_plain(origin(v[0]), instruction);
}
