#include "target/code.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "target/itoa.h"
#include "target/output.h"

namespace {

// Handle layout: the top two bits tell the kind.
//   run:   40 bits arena position, 22 bits length
//   node:  index into the node store
//   fixed: index into the fixed lines
enum kind : std::uint64_t { empty_kind = 0, run_kind = 1, node_kind = 2, fixed_kind = 3 };

constexpr int kind_shift = 62;
constexpr int length_bits = 22;
constexpr std::uint64_t max_run_length = (std::uint64_t{1} << length_bits) - 1;
constexpr std::uint64_t low_mask = (std::uint64_t{1} << kind_shift) - 1;

kind kind_of(code c) { return static_cast<kind>(c >> kind_shift); }
std::uint64_t payload(code c) { return c & low_mask; }
code make(kind k, std::uint64_t bits) { return (std::uint64_t{k} << kind_shift) | bits; }

struct run {
  std::uint64_t position;
  std::uint64_t length;
};

run run_of(code c) { return {payload(c) >> length_bits, payload(c) & max_run_length}; }
code make_run(std::uint64_t position, std::uint64_t length) { return make(run_kind, position << length_bits | length); }

// The arena: fixed-size blocks, one address space. A run may cross from
// one block into the next when the first was filled to its end.
constexpr std::uint64_t block_size = std::uint64_t{1} << 20;

struct arena {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::uint64_t top = 0;  // position of the next byte

  char* at(std::uint64_t position) { return blocks[position / block_size].get() + position % block_size; }
  std::uint64_t room_in_block() const { return blocks.size() * block_size - top; }

  // Makes `size` (at most block_size) bytes at `top` contiguous, moving top
  // to the start of a new block when the current one is too full.
  void make_room(std::uint64_t size) {
    if (room_in_block() >= size) return;
    top = blocks.size() * block_size;
    // Left uninitialised: every byte is written before it is read.
    blocks.push_back(std::unique_ptr<char[]>(new char[block_size]));
  }
};

enum class shape : std::uint8_t { join, while_loop, if_then, if_then_else };

struct node {
  shape form;
  std::int32_t label;
  code parts[3];
};

// Nodes in fixed-size chunks: no copying as the store grows.
constexpr size_t chunk_nodes = 4096;

struct node_store {
  std::vector<std::unique_ptr<node[]>> chunks;
  size_t count = 0;

  code add(const node& n) {
    if (count % chunk_nodes == 0) chunks.push_back(std::unique_ptr<node[]>(new node[chunk_nodes]));
    chunks[count / chunk_nodes][count % chunk_nodes] = n;
    return make(node_kind, count++);
  }
  const node& operator[](std::uint64_t i) const { return chunks[i / chunk_nodes][i % chunk_nodes]; }
};

arena bytes;
node_store nodes;
std::vector<std::string> fixed_lines;

code add_node(shape form, std::int32_t label, code a, code b, code c = no_code) {
  return nodes.add({form, label, {a, b, c}});
}

}  // namespace

char* code_reserve(std::size_t size) {
  bytes.make_room(size);
  return bytes.at(bytes.top);
}

code code_commit(std::size_t written) {
  if (written == 0) return no_code;
  code c = make_run(bytes.top, written);
  bytes.top += written;
  return c;
}

code code_bytes(std::string_view text) {
  code result = no_code;
  while (!text.empty()) {
    bytes.make_room(1);
    // Pieces split at a block's end lie side by side and join into one run.
    std::uint64_t size = std::min<std::uint64_t>(text.size(), bytes.room_in_block());
    std::memcpy(bytes.at(bytes.top), text.data(), size);
    result = code_join(result, code_commit(size));
    text.remove_prefix(size);
  }
  return result;
}

code code_fixed(std::string_view line) {
  for (size_t i = 0; i < fixed_lines.size(); ++i)
    if (fixed_lines[i] == line) return make(fixed_kind, i);
  fixed_lines.emplace_back(line);
  return make(fixed_kind, fixed_lines.size() - 1);
}

code code_join(code first, code second) {
  if (first == no_code) return second;
  if (second == no_code) return first;
  if (kind_of(first) == run_kind) {
    run a = run_of(first);
    bool at_top = a.position + a.length == bytes.top;
    if (kind_of(second) == run_kind) {
      run b = run_of(second);
      if (a.position + a.length == b.position && a.length + b.length <= max_run_length)
        return make_run(a.position, a.length + b.length);
    } else if (kind_of(second) == fixed_kind && at_top) {
      // A fixed line behind the newest bytes is copied on: one run again.
      return code_join(first, code_bytes(fixed_lines[payload(second)]));
    }
  }
  return add_node(shape::join, 0, first, second);
}

code code_while(std::int32_t k, code condition, code body) { return add_node(shape::while_loop, k, condition, body); }

code code_if(std::int32_t k, code condition, code then_part) {
  return add_node(shape::if_then, k, condition, then_part);
}

code code_if_else(std::int32_t k, code condition, code then_part, code else_part) {
  return add_node(shape::if_then_else, k, condition, then_part, else_part);
}

namespace {

// What a node writes, step by step: its parts, and jump and label lines
// for label numbers counted from the node's first label.
enum class step_kind : std::uint8_t { part, label_line, jfalse, jmp, done };

struct step {
  step_kind what;
  int arg;  // part index, or label offset
};

const step join_steps[] = {{step_kind::part, 0}, {step_kind::part, 1}, {step_kind::done, 0}};
const step while_steps[] = {{step_kind::label_line, 0}, {step_kind::part, 0}, {step_kind::jfalse, 1},
                            {step_kind::part, 1},       {step_kind::jmp, 0},  {step_kind::label_line, 1},
                            {step_kind::done, 0}};
const step if_steps[] = {{step_kind::part, 0},
                         {step_kind::jfalse, 0},
                         {step_kind::part, 1},
                         {step_kind::label_line, 0},
                         {step_kind::done, 0}};
const step if_else_steps[] = {{step_kind::part, 0},       {step_kind::jfalse, 0},     {step_kind::part, 1},
                              {step_kind::jmp, 1},        {step_kind::label_line, 0}, {step_kind::part, 2},
                              {step_kind::label_line, 1}, {step_kind::done, 0}};

const step* steps_of(shape form) {
  switch (form) {
    case shape::join: return join_steps;
    case shape::while_loop: return while_steps;
    case shape::if_then: return if_steps;
    case shape::if_then_else: return if_else_steps;
  }
  return join_steps;
}

void write_run(run r) {
  while (r.length > 0) {
    std::uint64_t size = std::min(r.length, block_size - r.position % block_size);
    output_write({bytes.at(r.position), static_cast<size_t>(size)});
    r.position += size;
    r.length -= size;
  }
}

// "\tJFALSE aN\n", "\tJMP aN\n" or "aN:\n" for the label number n.
void write_label_step(step_kind what, std::int32_t n) {
  char line[32];
  int size = 0;
  auto put = [&](std::string_view s) {
    std::memcpy(line + size, s.data(), s.size());
    size += static_cast<int>(s.size());
  };
  if (what == step_kind::jfalse) put("\tJFALSE ");
  if (what == step_kind::jmp) put("\tJMP ");
  put("a");
  if (n >= 0) size += format_decimal(static_cast<std::uint64_t>(n), line + size);
  put(what == step_kind::label_line ? ":\n" : "\n");
  output_write({line, static_cast<size_t>(size)});
}

void write_leaf(code c) {
  if (kind_of(c) == run_kind) write_run(run_of(c));
  if (kind_of(c) == fixed_kind) output_write(fixed_lines[payload(c)]);
}

}  // namespace

void write_code(code text) {
  struct frame {
    const node* n;
    const step* next;
  };
  std::vector<frame> pending;
  auto enter = [&](code c) {
    if (kind_of(c) != node_kind) return write_leaf(c);
    const node& n = nodes[payload(c)];
    pending.push_back({&n, steps_of(n.form)});
  };
  enter(text);
  while (!pending.empty()) {
    frame& top = pending.back();
    step s = *top.next++;
    const node& n = *top.n;
    if (s.what == step_kind::done) {
      pending.pop_back();
    } else if (s.what == step_kind::part) {
      enter(n.parts[s.arg]);  // may grow `pending`: `top` is not used after
    } else {
      std::int32_t label =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(n.label) + static_cast<std::uint32_t>(s.arg));
      write_label_step(s.what, label);
    }
  }
}

void code_reset() {
  bytes = arena{};
  nodes = node_store{};
  fixed_lines.clear();
}
