#include "generation/generate.h"

#include "describe/describe.h"
#include "generation/covering_programs.h"
#include "generation/language.h"
#include "generation/parse_walk.h"
#include "generation/random_program.h"
#include "generation/token_text.h"

namespace {

// What coverage counts, in the order a small count should take it: the
// messages, every error state and what those leave out of the automaton,
// the stack's limits, then the scanner's corners.
std::vector<generated_program> covering(const compiler& chosen) {
  std::vector<generated_program> all = message_programs(chosen);
  for (auto list : {automaton_programs(chosen), nesting_programs(chosen), scanner_programs(chosen)})
    all.insert(all.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  return all;
}

text_style random_style(random_source& random) {
  text_style style;
  if (random.chance(20)) style.comment_percent = static_cast<unsigned>(random.below(30));
  if (random.chance(10)) style.quote_percent = static_cast<unsigned>(random.below(20));
  if (random.chance(20)) style.case_percent = static_cast<unsigned>(random.below(100));
  style.newline_percent = static_cast<unsigned>(2 + random.below(10));
  style.tight_percent = static_cast<unsigned>(random.below(60));
  return style;
}

// A token's text put in where a blank was, so that syntax errors turn up
// in the middle of ordinary programs too.
void insert_token(random_source& random, std::string& source) {
  const std::vector<int>& terminals = deliverable_terminals();
  std::string piece = *terminal_text(terminals[random.pick(terminals.size())]);
  if (source.empty()) return;
  for (int tries = 0; tries < 16; ++tries) {
    std::size_t at = random.pick(source.size());
    if (source[at] != ' ' && source[at] != '\n') continue;
    source.insert(at, " " + piece + " ");
    return;
  }
}

generated_program random_one(const compiler& chosen, std::uint64_t seed, std::size_t index) {
  random_source random(seed + 0x9e3779b97f4a7c15ULL * (index + 1));
  random_program_shape shape;
  shape.procedures = has_procedures(chosen);
  shape.size = static_cast<unsigned>(1 + random.below(random.chance(85) ? 10 : 30));
  shape.mistake_percent = random.chance(30) ? 3 : 0;  // most programs are valid
  text_style style = random_style(random);
  generated_program p{random_program(random, shape, style), "random program"};
  if (random.chance(8) && !p.source.empty()) {
    p.source.resize(random.pick(p.source.size()));
    p.purpose = "random program, cut short";
  } else if (random.chance(8)) {
    insert_token(random, p.source);
    p.purpose = "random program, a token put in";
  }
  return p;
}

}  // namespace

std::vector<generated_program> generate_programs(const compiler& chosen, std::uint64_t seed, std::size_t count) {
  std::vector<generated_program> out = covering(chosen);
  if (out.size() > count) out.resize(count);
  for (std::size_t i = out.size(); i < count; ++i) out.push_back(random_one(chosen, seed, i));
  return out;
}
