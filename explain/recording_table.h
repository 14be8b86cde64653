// A name table that passes every call on to a compiler's own table and
// tells an observer what came of it: the actions declare and look up
// names through it as through the compiler's.
#pragma once

#include "translation/name_table.h"

class name_observer {
 public:
  virtual void declared(std::int32_t at, symbol name, const name_entry& entry, bool entered) = 0;
  virtual void block_began(std::int32_t at) = 0;
  virtual void looked_up(std::int32_t at, symbol name, const name_entry* found) = 0;

 protected:
  ~name_observer() = default;
};

// The table that records calls to `real` for `observer`, until the next
// call. One at a time: the tables are plain functions.
const name_table& recording_table(const name_table& real, name_observer& observer);
