// A map from names (exact text, case kept) to their entries, searched by
// string_view without allocating.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "translation/name_entry.h"

struct name_hash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

using name_map = std::unordered_map<std::string, name_entry, name_hash, std::equal_to<>>;

// Adds the name unless it is there already; false for a duplicate. The
// name is hashed once: names can be megabytes long.
inline bool enter_name(name_map& names, std::string_view name, name_entry entry) {
  return names.emplace(std::string(name), std::move(entry)).second;
}

inline const name_entry* find_name(const name_map& names, std::string_view name) {
  auto it = names.find(name);
  return it == names.end() ? nullptr : &it->second;
}
