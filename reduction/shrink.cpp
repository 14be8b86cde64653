#include "reduction/shrink.h"

std::string shrink(std::string_view source, const compiler&, const std::function<bool(std::string_view)>&,
                   const shrink_budget&) {
  return std::string(source);
}
