/*
 * Copies each name out of the source, so the description must be of this same text; basic needs at
 * least one block.
 */
#include "runner/shown_names.h"

std::vector<std::string> shown_names(const program_description& description, std::string_view source, bool basic) {
  const std::vector<list_index>& ids = basic ? description.blocks[0].variables : description.header;
  std::vector<std::string> names;
  for (list_index id : ids) names.emplace_back(description.declarations[id].name.text(source));
  return names;
}
