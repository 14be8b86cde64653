/*
 * Turns label names into ids and back, and keeps the ordinal of the label line that defines each
 * id. A name in the generated form is its own id and touches no table until its definition is
 * written. Other names get ids from named_base up in order of first mention, with names_ and
 * named_definition_ growing together so that id - named_base indexes both.
 */
#include "kelvm/label_table.h"

#include "kelvm/text.h"

namespace {

constexpr std::uint32_t page_bits = 12;

// The number k of a label written a<k> exactly as the compilers write it
// (no leading zeros), below named_base; else 0.
inline std::uint32_t generated_number(std::string_view name) {
  // At most eight digits pass, so k stays below 100,000,000 and cannot overflow.
  if (name.size() < 2 || name.size() > 9 || name[0] != 'a' || name[1] == '0') return 0;
  std::uint32_t k = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    k = k * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  return k < label_table::named_base ? k : 0;
}

}  // namespace

std::uint32_t label_table::id(std::string_view name) {
  if (std::uint32_t k = generated_number(name)) return k;
  if (name == "0") return halt;
  auto [it, inserted] = by_name_.try_emplace(std::string(name), 0);
  if (inserted) {
    it->second = named_base + static_cast<std::uint32_t>(names_.size());
    names_.emplace_back(name);
    named_definition_.push_back(undefined);
  }
  return it->second;
}

std::uint32_t& label_table::slot(std::uint32_t id) {
  if (id >= named_base) return named_definition_[id - named_base];
  if (pages_.empty()) pages_.resize(named_base >> page_bits);
  std::vector<std::uint32_t>& page = pages_[id >> page_bits];
  if (page.empty()) page.assign(std::size_t{1} << page_bits, undefined);
  // For a5000, page 1 (ids 4096 to 8191), entry 904.
  return page[id & ((1u << page_bits) - 1)];
}

std::uint32_t label_table::definition(std::uint32_t id) const {
  if (id >= named_base) return named_definition_[id - named_base];
  // Reading makes no page: one that is absent holds no definition.
  if (pages_.empty() || pages_[id >> page_bits].empty()) return undefined;
  return pages_[id >> page_bits][id & ((1u << page_bits) - 1)];
}

std::string label_table::name(std::uint32_t id) const {
  if (id == halt) return "0";
  if (id >= named_base) return names_[id - named_base];
  return cat("a", id);
}
