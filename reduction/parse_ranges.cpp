#include "reduction/parse_ranges.h"

#include <map>
#include <memory>
#include <mutex>

#include "describe/compile_listener.h"
#include "frontend/grammar.h"
#include "tables/parse_automaton.h"

namespace {

// Each rule's length and left side, from the grammar's automaton.
struct rule_shapes {
  std::vector<int> length;
  std::vector<std::string> lhs;
};

std::unique_ptr<rule_shapes> shapes_of(const grammar_text& grammar) {
  parse_automaton a = build_parse_automaton(grammar);
  auto out = std::make_unique<rule_shapes>();
  for (std::size_t r = 0; r < a.tables.rule_lhs.size(); ++r) {
    out->length.push_back(a.tables.rule_length[r]);
    int lhs = a.tables.rule_lhs[r];
    out->lhs.push_back(lhs >= 0 && static_cast<std::size_t>(lhs) < a.tables.symbol_names.size()
                           ? a.tables.symbol_names[static_cast<std::size_t>(lhs)]
                           : std::string());
  }
  return out;
}

const rule_shapes& shapes(const compiler& chosen) {
  // One set of shapes per grammar, made when first asked for.
  static std::mutex guard;
  static std::map<const grammar_text*, std::unique_ptr<rule_shapes>> made;
  std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<rule_shapes>& known = made[&chosen.grammar()];
  if (!known) known = shapes_of(chosen.grammar());
  return *known;
}

// Keeps the engine's stack as source ranges: a shifted token's place, a
// reduced production's the union of its parts' (an empty one's where the
// next token begins).
class range_listener : public compile_listener {
 public:
  range_listener(const rule_shapes& s, std::vector<parsed_construct>& out) : shapes_(s), out_(out) {}

  void read(int, source_range place) override {
    last_ = place;
    unread_ = true;
    if (place.end != no_place && place.end > read_end) read_end = place.end;
  }
  void shifted(int, int) override {
    stack_.push_back({last_.begin, last_.end});
    unread_ = false;
  }
  void reduced(int rule, int, int) override {
    if (rule <= 0 || static_cast<std::size_t>(rule) >= shapes_.length.size()) return;
    std::size_t length = static_cast<std::size_t>(shapes_.length[static_cast<std::size_t>(rule)]);
    if (length > stack_.size()) length = stack_.size();
    // An empty production stands where the next token begins, or, reduced
    // before it is read, just after the token shifted last.
    std::size_t here = unread_ ? last_.begin : last_.end;
    span whole{here, here};
    if (length > 0) whole = {stack_[stack_.size() - length].begin, stack_.back().end};
    stack_.resize(stack_.size() - length);
    stack_.push_back(whole);
    if (whole.end > whole.begin) out_.push_back({whole.begin, whole.end, shapes_.lhs[static_cast<std::size_t>(rule)]});
  }

  std::size_t read_end = 0;

 private:
  struct span {
    std::size_t begin, end;
  };
  const rule_shapes& shapes_;
  std::vector<parsed_construct>& out_;
  std::vector<span> stack_;
  source_range last_{0, 0};
  bool unread_ = false;  // last_ is a lookahead, not shifted yet
};

}  // namespace

parsed_source parse_source(const compiler& chosen, std::string_view source) {
  parsed_source out;
  range_listener listener(shapes(chosen), out.constructs);
  compile_listening scope(&listener);
  out.description = describe(chosen, source, diagnostics_kept::none).description;
  out.read_end = listener.read_end;
  return out;
}
