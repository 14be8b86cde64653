// The labels of a program being loaded: each name gets a number (its id) at
// its first mention, so that instructions can refer to labels before they
// are defined. Id 0 is the halt address `0`. The compilers' own labels a1,
// a2, ... have their number as id, kept in pages made as numbers show up,
// so millions of them cost four bytes each and no hashing; other names
// have ids from named_base up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class label_table {
 public:
  static constexpr std::uint32_t halt = 0;
  static constexpr std::uint32_t undefined = UINT32_MAX;
  static constexpr std::uint32_t named_base = 1u << 24;

  // The id of `name`, made at the first mention.
  std::uint32_t id(std::string_view name);
  // The label line (its ordinal among label lines) that defines `id`, or undefined.
  std::uint32_t definition(std::uint32_t id) const;
  void define(std::uint32_t id, std::uint32_t ordinal) { slot(id) = ordinal; }
  std::string name(std::uint32_t id) const;

 private:
  std::uint32_t& slot(std::uint32_t id);

  std::vector<std::vector<std::uint32_t>> pages_;  // generated labels' definitions
  std::unordered_map<std::string, std::uint32_t> by_name_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> named_definition_;
};
