/*
 * Lowers the calling process's soft address-space limit, or answers false without touching it when
 * the build has AddressSanitizer.
 */
#include "kelrun/memory_limit.h"

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define KELRUN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELRUN_ADDRESS_SANITIZER 1
#endif
#endif

bool memory_can_be_limited() {
#ifdef KELRUN_ADDRESS_SANITIZER
  return false;
#else
  return true;
#endif
}

bool limit_memory(std::uint64_t bytes) {
  if (!memory_can_be_limited()) return false;
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  // A lower limit set from outside stays.
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return true;
  // The hard limit stays as it was; `bytes` above it makes setrlimit fail, and the result is
  // false.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}
