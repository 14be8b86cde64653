// The name maps of kelc and kelc-proc.
#pragma once

#include "frontend/name_map.h"
#include "kelc/id_info.h"

using name_map = name_map_of<name_entry>;
