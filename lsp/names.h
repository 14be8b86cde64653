// The names of a described program as the features see them: which
// declaration the name at a place stands for, by the compiler's own
// resolution (describe/description.h), and every place that names it.
#pragma once

#include <optional>
#include <vector>

#include "describe/description.h"

// The name at a byte offset: a declaration or a use, the offset inside it
// or just behind it.
struct name_at_place {
  source_span name;
  std::optional<list_index> declaration;  // what it stands for; none: a use of an undeclared name
  std::optional<list_index> use;          // none: it is the declaration itself
};

std::optional<name_at_place> name_at(const program_description& program, std::uint64_t offset);

enum class occurrence_kind { declaration, read, write };

struct occurrence {
  source_span name;
  occurrence_kind kind;
};

// The declaration and every use that resolved to it, in source order.
std::vector<occurrence> occurrences(const program_description& program, list_index declaration);
