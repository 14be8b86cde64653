#include "lsp/names.h"

#include <algorithm>

namespace {

template <typename Bytes>
bool inside(const Bytes& span, std::uint64_t offset) {
  return span.begin <= offset && offset < span.end;
}
template <typename Bytes>
bool just_behind(const Bytes& span, std::uint64_t offset) {
  return span.end == offset;
}

template <typename Test>
std::optional<name_at_place> find(const program_description& program, Test test) {
  for (list_index i = 0; i < program.declarations.size(); ++i)
    if (test(program.declarations[i].name)) return name_at_place{program.declarations[i].name, i, {}};
  for (list_index i = 0; i < program.uses.size(); ++i)
    if (test(program.uses[i].name))
      return name_at_place{program.place(program.uses[i].name), program.uses[i].declaration, i};
  return {};
}

// The uses come as the compile records them: in source order but for an
// assignment's target, recorded after its expression. Each place out of
// order is moved back the little it is out of place; places that would
// take more than a few moves each (a source made for it) are sorted
// outright, so the work stays n log n at worst.
void put_in_order(std::vector<occurrence>& found) {
  auto earlier = [](const occurrence& a, const occurrence& b) { return a.name.begin < b.name.begin; };
  std::size_t moves = 0;
  const std::size_t most = 8 * found.size();
  for (std::size_t i = 1; i < found.size(); ++i)
    for (std::size_t j = i; j > 0 && earlier(found[j], found[j - 1]); --j) {
      std::swap(found[j], found[j - 1]);
      if (++moves > most) return std::sort(found.begin(), found.end(), earlier);
    }
}

}  // namespace

// A name the offset is inside wins over one it is just behind ("a+b" with
// the offset at "+": a; "ab" with the offset at the end: ab).
std::optional<name_at_place> name_at(const program_description& program, std::uint64_t offset) {
  if (auto found = find(program, [&](const auto& s) { return inside(s, offset); })) return found;
  return find(program, [&](const auto& s) { return just_behind(s, offset); });
}

std::vector<occurrence> occurrences(const program_description& program, list_index declaration) {
  // Made to size: a name may be used at every line.
  std::size_t uses = 0;
  for (const name_use& use : program.uses) uses += use.declaration == declaration ? 1 : 0;
  std::vector<occurrence> found;
  found.reserve(uses + 1);
  found.push_back({program.declarations[declaration].name, occurrence_kind::declaration});
  for (const name_use& use : program.uses) {
    if (use.declaration != declaration) continue;
    found.push_back(
        {program.place(use.name), use.role == use_role::store ? occurrence_kind::write : occurrence_kind::read});
  }
  put_in_order(found);
  auto same_place = [](const occurrence& a, const occurrence& b) { return a.name.begin == b.name.begin; };
  found.erase(std::unique(found.begin(), found.end(), same_place), found.end());
  return found;
}
