// Maps from names (exact text, case kept) to a program's entries, searched
// by string_view without allocating.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct name_hash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <typename Entry>
using name_map_of = std::unordered_map<std::string, Entry, name_hash, std::equal_to<>>;

// Adds the name unless it is there already; false for a duplicate. The
// name is hashed once: names can be megabytes long.
template <typename Entry>
bool enter_name(name_map_of<Entry>& names, std::string_view name, Entry entry) {
  return names.emplace(std::string(name), std::move(entry)).second;
}

template <typename Entry>
const Entry* find_name(const name_map_of<Entry>& names, std::string_view name) {
  auto it = names.find(name);
  return it == names.end() ? nullptr : &it->second;
}
