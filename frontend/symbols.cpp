#include "frontend/symbols.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The texts side by side in one growing block; each symbol is where its
// text starts and how long it is. A table of slots, open addressing by
// hash, finds a text's symbol. Each slot holds the text's length and a key
// of eight bytes made of the text: for a text of up to eight bytes the key
// is the text itself, so that most lookups compare two numbers and never
// the texts.
struct text_span {
  std::size_t start;
  std::size_t length;
};

struct slot {
  std::uint64_t key;
  std::uint32_t length;  // clipped: texts of 2^32 bytes or more have a longer one in spans
  symbol text;           // 0: a free slot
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
  slot* slots = nullptr;
  std::size_t slot_mask = 0;  // the number of slots less one; 0 before the first
  int index_shift = 64;       // a hash's top bits pick its first slot
};

symbol_store store;

std::uint64_t load64(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

std::uint64_t load32(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

std::uint64_t byte(const char* at) { return static_cast<unsigned char>(*at); }

// The first eight bytes, or all of a shorter text: two loads that may
// overlap cover four to eight bytes, three single bytes one to three; the
// length tells texts of the same key apart.
std::uint64_t key_of(const char* text, std::size_t length) {
  if (length >= 8) return load64(text);
  if (length >= 4) return load32(text) | load32(text + length - 4) << 32;
  if (length > 0) return byte(text) | byte(text + length / 2) << 8 | byte(text + length - 1) << 16;
  return 0;
}

std::uint32_t clipped(std::size_t length) {
  return length > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(length);
}

// Names are short, but may be megabytes long: past the key, eight bytes at
// a time, the last eight (overlapping) for the rest. Only the top bits are
// used, which a multiplication mixes well.
std::uint64_t hash_of(std::uint64_t key, const char* text, std::size_t length) {
  std::uint64_t h = (key ^ length) * 0x9e3779b97f4a7c15u;
  if (length <= 8) return h;
  for (std::size_t at = 8; at + 8 < length; at += 8) h = (h ^ (h >> 29) ^ load64(text + at)) * 0xff51afd7ed558ccdu;
  h = (h ^ load64(text + length - 8)) * 0xc4ceb9fe1a85ec53u;
  return h ^ (h >> 29);
}

std::string_view text_of(symbol s) { return {store.texts + store.spans[s].start, store.spans[s].length}; }

// The first slot to look at for a hash, and the next one after `at`.
std::size_t first_slot(std::uint64_t hash) { return static_cast<std::size_t>(hash >> store.index_shift); }
std::size_t next_slot(std::size_t at) { return (at + 1) & store.slot_mask; }

void place(symbol s) {
  std::string_view text = text_of(s);
  std::uint64_t key = key_of(text.data(), text.size());
  std::size_t at = first_slot(hash_of(key, text.data(), text.size()));
  while (store.slots[at].text != 0) at = next_slot(at);
  store.slots[at] = {key, clipped(text.size()), s};
}

// Keeps the table at most half full.
void grow_slots() {
  std::free(store.slots);
  std::size_t count = store.slot_mask == 0 ? 256 : 2 * (store.slot_mask + 1);
  store.slot_mask = count - 1;
  store.index_shift = 64 - std::countr_zero(count);
  store.slots = static_cast<slot*>(std::calloc(count, sizeof(slot)));
  if (store.slots == nullptr) throw std::bad_alloc();
  for (symbol s = 1; s < store.count; ++s) place(s);
}

symbol add(std::string_view text) {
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
  if (2 * std::uint64_t{store.count} > store.slot_mask + 1)
    grow_slots();  // places every symbol, the new one too
  else
    place(s);
  return s;
}

// Whether symbol `s`, whose key and clipped length match, has the text.
// Up to sixteen bytes the key and the last eight bytes cover it.
bool has_text(symbol s, std::string_view text) {
  if (text.size() <= 8) return true;
  const text_span& span = store.spans[s];
  if (span.length != text.size()) return false;
  const char* kept = store.texts + span.start;
  if (text.size() <= 16) return load64(kept + text.size() - 8) == load64(text.data() + text.size() - 8);
  return std::memcmp(kept + 8, text.data() + 8, text.size() - 8) == 0;
}

// Finds or makes the symbol of any text.
[[gnu::noinline]] symbol find_or_add(std::string_view text) {
  if (store.slot_mask == 0) grow_slots();
  std::uint64_t key = key_of(text.data(), text.size());
  std::uint32_t length = clipped(text.size());
  for (std::size_t at = first_slot(hash_of(key, text.data(), text.size()));; at = next_slot(at)) {
    const slot& candidate = store.slots[at];
    if (candidate.text == 0) return add(text);
    if (candidate.key == key && candidate.length == length && has_text(candidate.text, text)) return candidate.text;
  }
}

}  // namespace

// Most names are short and seen before: their lookup compares numbers
// only, with few registers, and leaves everything else to find_or_add.
symbol intern(std::string_view text) {
  std::size_t length = text.size();
  if (length > 8 || store.slot_mask == 0) return find_or_add(text);
  std::uint64_t key = key_of(text.data(), length);
  for (std::size_t at = first_slot(hash_of(key, text.data(), length));; at = next_slot(at)) {
    const slot& candidate = store.slots[at];
    if (candidate.text == 0) return find_or_add(text);
    if (candidate.key == key && candidate.length == length) return candidate.text;
  }
}

std::string_view symbol_text(symbol s) { return s == no_symbol ? std::string_view() : text_of(s); }

symbol symbol_limit() { return store.count; }

void reset_symbols() {
  std::free(store.texts);
  std::free(store.spans);
  std::free(store.slots);
  store = symbol_store{};
}
