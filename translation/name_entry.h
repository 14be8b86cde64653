// What a name table holds for one name.
#pragma once

#include <cstdint>

#include "frontend/symbols.h"

struct id_info {
  std::int32_t kind;         // variable_kind, procedure_kind or constant_kind
  std::int32_t local_count;  // procedure: variables of its own var section
  std::int32_t offset;       // variable: 1-based number among its level's
  std::int32_t decl_level;   // variable: its level; procedure: the declaring block's
};

constexpr std::int32_t variable_kind = 0;
constexpr std::int32_t procedure_kind = 1;
constexpr std::int32_t constant_kind = 2;

inline id_info var_info(std::int32_t offset, std::int32_t level) { return {variable_kind, 0, offset, level}; }
inline id_info const_info() { return {constant_kind, 0, 0, 0}; }
inline id_info proc_info(std::int32_t local_count, std::int32_t level) {
  return {procedure_kind, local_count, 0, level};
}

// The record, and for a constant the digits its LIT line is written with.
struct name_entry {
  id_info info;
  symbol operand = no_symbol;
#ifdef KELC_DESCRIBE
  // The recording build's number of the declaration that made the entry
  // (describe/description.h), so that a use knows which one it found.
  std::uint32_t declaration = 0;
#endif
};
