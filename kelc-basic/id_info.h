// The name table entry of kelc-basic.
#pragma once

#include <cstdint>

struct id_info {
  std::int32_t kind;    // variable_kind or constant_kind
  std::int32_t value;   // constant: its value
  std::int32_t offset;  // variable: 1-based number in order of declaration
};

constexpr std::int32_t variable_kind = 0;
constexpr std::int32_t constant_kind = 1;

inline id_info var_info(std::int32_t offset) { return {variable_kind, 0, offset}; }
inline id_info const_info(std::int32_t value) { return {constant_kind, value, 0}; }
