/*
 * Builds a syntax tree by listening to the compiler's own parse of the source. parse_source
 * registers a tree_builder, runs describe, and then takes the tokens and the node stack that the
 * builder gathered from shifts and reductions. compiler_for chooses the compiler beforehand from
 * the source's first token.
 */
#include "kelfmt/syntax_tree.h"

#include <utility>

#include "describe/compile_listener.h"
#include "frontend/tokens.h"
#include "kelfmt/gaps.h"

namespace {

// Keeps the engine's stack as nodes: a shift pushes the token read, a
// reduction replaces its right side by one node of its left side.
class tree_builder final : public compile_listener {
 public:
  explicit tree_builder(const parse_tables& tables) : tables_(tables) {}

  // Only remembers the token; shifted is not told its place and relies on this call coming first.
  void read(int code, source_range place) override { last_ = {code, place.begin, place.end}; }
  void shifted(int, int) override {
    if (last_.code == END_OF_INPUT) return;
    tokens_.push_back(last_);
    stack_.push_back({{}, static_cast<int>(tokens_.size() - 1), {}});
  }
  void reduced(int rule, int, int) override {
    std::size_t length = static_cast<std::size_t>(tables_.rule_length[rule]);
    if (length > stack_.size()) return;  // cannot happen: the engine pops what it pushed
    // A token index of -1 marks an inner node, which the layout walk tests for.
    syntax_node made{tables_.symbol_names[tables_.rule_lhs[rule]], -1, {}};
    // The top nodes keep their order: with A B C on the stack and length 2, the parts are B, C and
    // the stack becomes A and the new node. A rule of length 0 gives a node without parts.
    made.parts.assign(std::make_move_iterator(stack_.end() - static_cast<std::ptrdiff_t>(length)),
                      std::make_move_iterator(stack_.end()));
    stack_.resize(stack_.size() - length);
    stack_.push_back(std::move(made));
  }

  std::vector<syntax_token> take_tokens() { return std::move(tokens_); }
  std::vector<syntax_node> take_stack() { return std::move(stack_); }

 private:
  const parse_tables& tables_;
  syntax_token last_;
  std::vector<syntax_token> tokens_;
  std::vector<syntax_node> stack_;
};

bool has_lexical_error(const program_description& description) {
  for (const diagnostic& d : description.diagnostics)
    if (d.kind == diagnostic_kind::lexical_error) return true;
  return false;
}

}  // namespace

syntax_tree parse_source(const compiler& chosen, std::string_view source) {
  tree_builder builder(*chosen.tables);
  // The builder is a local object, so it must be unregistered on both ways out, or the compiler
  // would keep a dangling pointer.
  listen_to_compile(&builder);
  syntax_tree tree;
  try {
    tree.compiled = describe(chosen, source);
  } catch (...) {
    listen_to_compile(nullptr);
    throw;
  }
  listen_to_compile(nullptr);
  tree.tokens = builder.take_tokens();
  std::vector<syntax_node> stack = builder.take_stack();
  // A lexical error rules the tree out even when the status is 0. A complete parse leaves one
  // node, the root; otherwise root stays empty, while the messages are still returned.
  tree.parsed = tree.compiled.status == 0 && !has_lexical_error(tree.compiled.description) && stack.size() == 1;
  if (tree.parsed) tree.root = std::move(stack.front());
  return tree;
}

// Comments and blanks before the first token do not affect the choice.
const compiler& compiler_for(std::string_view source) {
  return *compiler_named(first_token_code(source) == INOUT ? "kelc" : "kelc-basic");
}
