#include "frontend/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The texts side by side in one growing block; each symbol is where its
// text starts and how long it is. A table of symbols, open addressing by
// hash, finds a text's symbol.
struct text_span {
  std::size_t start;
  std::size_t length;
};

template <typename T>
T* grow(T* block, std::size_t count) {
  void* bigger = std::realloc(block, count * sizeof(T));
  if (bigger == nullptr) throw std::bad_alloc();
  return static_cast<T*>(bigger);
}

struct symbol_store {
  char* texts = nullptr;
  std::size_t texts_used = 0, texts_capacity = 0;
  text_span* spans = nullptr;  // by symbol; entry 0 unused
  std::uint32_t count = 1, spans_capacity = 0;
  std::uint32_t* slots = nullptr;   // symbol, or 0 for a free slot
  std::uint32_t* hashes = nullptr;  // beside slots: most lookups compare no text
  std::size_t slot_count = 0;
};

symbol_store store;

// Eight bytes at a time; names are short, but may be megabytes long.
std::uint32_t hash_of(std::string_view text) {
  std::uint64_t h = 0x9e3779b97f4a7c15u ^ text.size();
  const char* at = text.data();
  std::size_t left = text.size();
  for (; left >= 8; left -= 8, at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    h = (h ^ word) * 0xff51afd7ed558ccdu;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;  // byte by byte: a short copy of unknown size is a call
  for (std::size_t i = 0; i < left; ++i) tail |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
  h = (h ^ tail) * 0xc4ceb9fe1a85ec53u;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::string_view text_of(symbol s) { return {store.texts + store.spans[s].start, store.spans[s].length}; }

void place(symbol s, std::uint32_t hash) {
  std::uint64_t mask = store.slot_count - 1;
  std::uint64_t at = hash & mask;
  while (store.slots[at] != 0) at = (at + 1) & mask;
  store.slots[at] = s;
  store.hashes[at] = hash;
}

// Keeps the table at most half full.
void grow_slots() {
  std::uint32_t* old_slots = store.slots;
  std::uint32_t* old_hashes = store.hashes;
  std::uint64_t old_count = store.slot_count;
  store.slot_count = old_count == 0 ? 1024 : old_count * 2;
  store.slots = static_cast<std::uint32_t*>(std::calloc(store.slot_count, sizeof(std::uint32_t)));
  store.hashes = static_cast<std::uint32_t*>(std::malloc(store.slot_count * sizeof(std::uint32_t)));
  if (store.slots == nullptr || store.hashes == nullptr) throw std::bad_alloc();
  for (std::uint64_t i = 0; i < old_count; ++i)
    if (old_slots[i] != 0) place(old_slots[i], old_hashes[i]);
  std::free(old_slots);
  std::free(old_hashes);
}

symbol add(std::string_view text, std::uint32_t hash) {
  if (store.texts_used + text.size() > store.texts_capacity) {
    std::size_t wanted = store.texts_used + text.size();
    store.texts_capacity = store.texts_capacity < 4096 ? 4096 : store.texts_capacity;
    while (store.texts_capacity < wanted) store.texts_capacity *= 2;
    store.texts = grow(store.texts, store.texts_capacity);
  }
  if (store.count >= store.spans_capacity) {
    store.spans_capacity = store.spans_capacity == 0 ? 256 : store.spans_capacity * 2;
    store.spans = grow(store.spans, store.spans_capacity);
  }
  if (!text.empty()) std::memcpy(store.texts + store.texts_used, text.data(), text.size());
  symbol s = store.count++;
  store.spans[s] = {store.texts_used, text.size()};
  store.texts_used += text.size();
  if (2 * std::uint64_t{store.count} > store.slot_count) grow_slots();
  place(s, hash);
  return s;
}

// Whether symbol `s` has the text; short texts, the most, compared in
// place.
bool has_text(symbol s, std::string_view text) {
  const text_span& span = store.spans[s];
  if (span.length != text.size()) return false;
  const char* kept = store.texts + span.start;
  if (text.size() > 16) return std::memcmp(kept, text.data(), text.size()) == 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (kept[i] != text[i]) return false;
  return true;
}

}  // namespace

symbol intern(std::string_view text) {
  if (store.slot_count == 0) grow_slots();
  std::uint32_t hash = hash_of(text);
  std::uint64_t mask = store.slot_count - 1;
  for (std::uint64_t at = hash & mask; store.slots[at] != 0; at = (at + 1) & mask) {
    if (store.hashes[at] == hash && has_text(store.slots[at], text)) return store.slots[at];
  }
  return add(text, hash);
}

std::string_view symbol_text(symbol s) { return s == no_symbol ? std::string_view() : text_of(s); }

symbol symbol_limit() { return store.count; }

void reset_symbols() {
  std::free(store.texts);
  std::free(store.spans);
  std::free(store.slots);
  std::free(store.hashes);
  store = symbol_store{};
}
