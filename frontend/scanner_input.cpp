#include "frontend/scanner_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontend/diagnostics.h"

#ifndef KELC_READ_SIZE
#define KELC_READ_SIZE 8192  // bytes asked for by one read
#endif
#ifndef KELC_BUFFER_SIZE
#define KELC_BUFFER_SIZE 16384  // first size of the buffer
#endif
// Regular files are mapped, except in builds that test the reading paths
// and where mapping is only emulated (WebAssembly).
#ifndef KELC_MAP_FILES
#ifdef __EMSCRIPTEN__
#define KELC_MAP_FILES 0
#else
#define KELC_MAP_FILES 1
#endif
#endif
#if KELC_MAP_FILES
#include <signal.h>
#include <sys/mman.h>
#endif

scanner_input input;

namespace {

// The window over a mapped file grows by this much at a time; the pages
// behind it are given back, so a long comment does not stay in memory.
constexpr std::size_t map_window = std::size_t{1} << 20;

struct input_state {
  FILE* file = nullptr;
  int fd = 0;
  bool at_end = false;     // a read returned 0: never read again
  char* buffer = nullptr;  // when reading: data == buffer
  std::size_t capacity = 0;
  char* map = nullptr;         // when mapped: data points into the map
  std::size_t map_length = 0;  // bytes mapped from map
  std::size_t map_size = 0;    // bytes of the source in the map, from data
  std::size_t released = 0;    // bytes of the map given back, from map
  std::size_t page = 0;        // the page size, taken when the file is mapped
};

input_state state;

void allocate_buffer() {
  state.capacity = KELC_BUFFER_SIZE;
  state.buffer = static_cast<char*>(std::malloc(state.capacity));
  if (state.buffer == nullptr) report_no_buffer_memory();
  input.data = state.buffer;
}

#if KELC_MAP_FILES
// A mapped file that another program truncates faults (SIGBUS) where its
// pages are touched past the new end. While a file is mapped, the handler
// puts zero pages in place of the rest of the map and notes it, so that the
// scan goes on to where the scanner ends the run as for a failed read. A
// fault anywhere else is left to the handler there was before.
struct sigaction previous_bus_action;

void on_bus_error(int signal, siginfo_t* info, void* context) {
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  auto start = reinterpret_cast<std::uintptr_t>(state.map);
  if (state.map == nullptr || address < start || address - start >= state.map_length) {
    sigaction(SIGBUS, &previous_bus_action, nullptr);
    if (previous_bus_action.sa_flags & SA_SIGINFO) return previous_bus_action.sa_sigaction(signal, info, context);
    return;  // the fault repeats, now with the default action
  }
  std::size_t offset = address - start;
  // sysconf is not safe in a signal handler: the size was taken before.
  std::size_t from = offset - offset % state.page;
  mmap(state.map + from, state.map_length - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  input.cut_short = true;
}

void catch_bus_errors() {
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_bus_action);
}

// Maps the rest of a regular file from the descriptor's offset on and
// moves the offset to its end, as reading it would.
bool map_source() {
  struct stat info;
  if (fstat(state.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  off_t offset = lseek(state.fd, 0, SEEK_CUR);
  if (offset < 0 || offset >= info.st_size) return false;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return false;
  off_t start = offset - offset % page;
  std::size_t length = static_cast<std::size_t>(info.st_size - start);
  void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, state.fd, start);
  if (map == MAP_FAILED) return false;
  if (lseek(state.fd, info.st_size, SEEK_SET) < 0) {
    munmap(map, length);
    return false;
  }
  state.map = static_cast<char*>(map);
  state.map_length = length;
  state.page = static_cast<std::size_t>(page);
  catch_bus_errors();
  state.map_size = static_cast<std::size_t>(info.st_size - offset);
  input.data = state.map + (offset - start);
  input.length = std::min(state.map_size, map_window);
  return true;
}

// Gives back the mapped pages before `end` (an offset in data) once there
// is a window's worth: they are read again from the file if ever needed.
void release_before(std::size_t end) {
  std::size_t page = state.page;
  std::size_t upto = static_cast<std::size_t>(input.data - state.map) + end;
  upto -= upto % page;
  if (upto < state.released + map_window) return;
  madvise(state.map + state.released, upto - state.released, MADV_DONTNEED);
  state.released = upto;
}

void unmap_source() {
  sigaction(SIGBUS, &previous_bus_action, nullptr);
  munmap(state.map, state.map_length);
  state.map = nullptr;
}
#else
bool map_source() { return false; }
void release_before(std::size_t) {}
void unmap_source() {}
#endif

// Past the end of the mapped file: copies the match in progress into a
// buffer and goes on reading, in case the file has grown. Returns by how
// many bytes the match moved.
std::size_t leave_map() {
  std::size_t keep = input.length - input.token_start;
  state.capacity = KELC_BUFFER_SIZE;
  while (state.capacity <= keep) state.capacity *= 2;
  state.buffer = static_cast<char*>(std::malloc(state.capacity));
  if (state.buffer == nullptr) report_buffer_overflow();
  std::memcpy(state.buffer, input.data + input.token_start, keep);
  unmap_source();
  std::size_t moved = input.token_start;
  input.data = state.buffer;
  input.length = keep;
  input.token_start = 0;
  return moved;
}

void grow_buffer() {
  std::size_t bigger = state.capacity * 2;
  if (bigger > INT_MAX) bigger = state.capacity + state.capacity / 8;
  char* buffer = static_cast<char*>(std::realloc(state.buffer, bigger));
  if (buffer == nullptr) report_buffer_overflow();
  state.buffer = buffer;
  state.capacity = bigger;
  input.data = buffer;
}

// Waits until a descriptor in non-blocking mode has input (or its end).
void wait_for_input() {
  pollfd ready{state.fd, POLLIN, 0};
  while (poll(&ready, 1, -1) < 0)
    if (errno != EINTR) report_read_failed();
}

ssize_t read_retrying(std::size_t want) {
  for (;;) {
    ssize_t got = ::read(state.fd, state.buffer + input.length, want);
    if (got >= 0) return got;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_for_input();
    } else if (errno == EINTR) {
      clearerr(state.file);
    } else {
      report_read_failed();
    }
  }
}

// Moves the match in progress to the front of the buffer and returns by
// how many bytes it moved.
std::size_t compact() {
  std::size_t moved = input.token_start;
  if (moved == 0) return 0;
  std::memmove(state.buffer, state.buffer + moved, input.length - moved);
  input.length -= moved;
  input.token_start = 0;
  return moved;
}

}  // namespace

void open_input(FILE* source) {
  state.file = source;
  state.fd = fileno(source);
  if (!map_source()) allocate_buffer();
}

void open_text_input(std::string_view text) {
  static const char nothing = 0;
  input.data = text.empty() ? &nothing : text.data();
  input.length = text.size();
  state.at_end = true;  // no refill: the whole text is there
}

bool refill_input(std::size_t& moved) {
  moved = 0;
  if (state.at_end) return false;
  if (state.map != nullptr) {
    if (input.length < state.map_size) {
      release_before(input.length);
      input.length = std::min(state.map_size, input.length + map_window);
      return true;
    }
    moved = leave_map();
  }
  moved += compact();
  if (input.length == state.capacity) grow_buffer();
  std::size_t want = std::min<std::size_t>(state.capacity - input.length, KELC_READ_SIZE);
  ssize_t got = read_retrying(want);
  if (got == 0) {
    state.at_end = true;
    return false;
  }
  input.length += static_cast<std::size_t>(got);
  return true;
}

void release_input(std::size_t from, std::size_t to) {
#if KELC_MAP_FILES
  if (state.map == nullptr) return;
  std::size_t page = state.page;
  std::size_t skew = static_cast<std::size_t>(input.data - state.map);
  std::size_t first = (skew + from + page - 1) / page * page, last = (skew + to) / page * page;
  if (first < last) madvise(state.map + first, last - first, MADV_DONTNEED);
#else
  (void)from;
  (void)to;
#endif
}

void close_input() {
  if (state.map != nullptr) unmap_source();
  std::free(state.buffer);
  state = input_state{};
  input = scanner_input{};
}
