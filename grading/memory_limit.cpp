/*
 * Caps the address space of the calling process with RLIMIT_AS, counting the allowance from what
 * the process already occupies.
 */
#include "grading/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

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

namespace {

// The address space this process has now, in bytes (0 when unknown).
std::uint64_t address_space() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  // The first field of statm is the total program size in pages, hence the multiplication.
  return read ? pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

bool limit_memory(std::uint64_t bytes) {
  if (!memory_can_be_limited()) return false;
  // If the present size is unknown, 0 is added and the allowance becomes the whole limit.
  bytes += address_space();
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  // A lower limit set from outside stays.
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return true;
  // Only the soft limit changes; the hard limit goes back as it was read.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}
