// The generated programs: what they reach, counted by the compile itself,
// is everything reachable for each compiler; the same seed gives the same
// programs; each covering program reaches what its purpose names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "describe/compile_listener.h"
#include "describe/describe.h"
#include "frontend/tokens.h"
#include "generation/coverage.h"
#include "generation/generate.h"
#include "generation/random.h"

namespace {

constexpr std::size_t default_count = 1000;

const compiler* const all_compilers[] = {&kelc_compiler, &kelc_proc_compiler, &kelc_basic_compiler};

std::string name_of(const compiler* c) { return c->name; }

void expect_full(const coverage_figure& f, const char* what, const std::string& who) {
  EXPECT_GT(f.reachable, 0u) << what << " of " << who;
  EXPECT_EQ(f.reached, f.reachable) << what << " of " << who;
}

TEST(Generation, DefaultCountReachesEverythingReachable) {
  for (const compiler* c : all_compilers) {
    coverage_counter counter(*c);
    for (const generated_program& p : generate_programs(*c, 1, default_count)) counter.add(p.source);
    coverage total = counter.total();
    std::string who = name_of(c);
    expect_full(total.productions, "productions", who);
    expect_full(total.states, "states", who);
    expect_full(total.error_states, "error states", who);
    expect_full(total.messages, "messages", who);
    expect_full(total.instructions, "instructions", who);
    std::string missing;
    for (const std::string& m : counter.unreached()) missing += m + "\n";
    EXPECT_EQ(missing, "") << who;
  }
}

// What is reachable comes from each compiler's automaton: every rule but
// the start rule (accepted, never reduced), every state, and the states
// without a default reduction; kelc-basic has no procedures, so fewer of
// all, and no "not a procedure".
TEST(Generation, ReachableIsTheAutomatons) {
  coverage full = coverage_counter(kelc_compiler).total();
  coverage proc = coverage_counter(kelc_proc_compiler).total();
  coverage basic = coverage_counter(kelc_basic_compiler).total();
  EXPECT_EQ(full.productions.reachable, 43u);
  EXPECT_EQ(basic.productions.reachable, 35u);
  EXPECT_EQ(full.states.reachable, static_cast<std::size_t>(full_tables.state_count));
  EXPECT_EQ(basic.states.reachable, static_cast<std::size_t>(basic_tables.state_count));
  std::size_t full_error_states = 0;
  for (int s = 0; s < full_tables.state_count; ++s)
    if (full_tables.default_rule[s] == 0 && s != full_tables.accept_state) ++full_error_states;
  EXPECT_EQ(full.error_states.reachable, full_error_states);
  EXPECT_EQ(proc.messages.reachable, full.messages.reachable);
  EXPECT_EQ(basic.messages.reachable + 1, full.messages.reachable);
  EXPECT_EQ(coverage_line(coverage_counter(kelc_basic_compiler).total()),
            "coverage: productions 0/35, states 0/63, error states 0/27, messages 0/7, instructions 0/20");
}

// The count of one program is what its compile did: the frame's and the
// assignment's instructions, no message; a syntax error adds its state
// and two messages (the error and the count line).
TEST(Generation, CoverageCountsWhatTheCompileDid) {
  coverage_counter counter(kelc_compiler);
  counter.add("in/out x;\nx := 1.\n");  // CALL, JMP, LIT, STO, RET
  coverage one = counter.total();
  EXPECT_EQ(one.instructions.reached, 5u);
  EXPECT_EQ(one.messages.reached, 0u);
  EXPECT_EQ(one.error_states.reached, 0u);
  EXPECT_GT(one.productions.reached, 5u);
  EXPECT_LT(one.productions.reached, one.productions.reachable);
  counter.add("in/out x;\nx := .\n");
  coverage two = counter.total();
  EXPECT_EQ(two.error_states.reached, 1u);
  EXPECT_EQ(two.messages.reached, 2u);
  EXPECT_EQ(two.instructions.reached, 5u);
  counter.add("in/out x;\nbegin x := y; x() end.\n");
  EXPECT_EQ(counter.total().messages.reached, 4u);  // not declared, not a procedure
  std::vector<std::string> missing = counter.unreached();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "instruction JFALSE"), missing.end());
  EXPECT_NE(std::find(missing.begin(), missing.end(), "message already_declared"), missing.end());
  EXPECT_EQ(std::find(missing.begin(), missing.end(), "message not_declared"), missing.end());
}

// The generator's own numbers, pinned: a library's distributions may
// differ between machines, these may not.
TEST(Generation, RandomSourceIsTheSameEverywhere) {
  random_source r(42);
  std::uint64_t first = r.next(), second = r.next();
  random_source again(42);
  EXPECT_EQ(again.next(), first);
  EXPECT_EQ(again.next(), second);
  random_source ranged(7);
  std::string drawn;
  for (int i = 0; i < 12; ++i) drawn += std::to_string(ranged.below(10));
  EXPECT_EQ(drawn, "448441668936");
  EXPECT_EQ(first, 1546998764402558742u);
}

std::uint64_t fnv1a(const std::vector<generated_program>& programs) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const generated_program& p : programs)
    for (unsigned char c : p.source + '\x01' + p.purpose + '\x02') h = (h ^ c) * 1099511628211ULL;
  return h;
}

TEST(Generation, SameSeedSameProgramsAndCountOnlyCutsThem) {
  for (const compiler* c : all_compilers) {
    std::vector<generated_program> a = generate_programs(*c, 5, 1200);
    std::vector<generated_program> b = generate_programs(*c, 5, 1200);
    ASSERT_EQ(fnv1a(a), fnv1a(b)) << name_of(c);
    std::vector<generated_program> fewer = generate_programs(*c, 5, 700);
    ASSERT_EQ(fewer.size(), 700u);
    for (std::size_t i = 0; i < fewer.size(); ++i) ASSERT_EQ(fewer[i].source, a[i].source) << i;
    std::vector<generated_program> other = generate_programs(*c, 6, 1200);
    EXPECT_NE(fnv1a(other), fnv1a(a)) << name_of(c);
    EXPECT_EQ(generate_programs(*c, 5, 3).size(), 3u);
    EXPECT_TRUE(generate_programs(*c, 5, 0).empty());
  }
  // Pinned: the programs of one seed on every machine.
  EXPECT_EQ(fnv1a(generate_programs(kelc_compiler, 1, default_count)), 23258163019458755u);
}

// Hears where each syntax error happens and whether the stack ran out.
class parse_end_listener : public compile_listener {
 public:
  void syntax_error(int state, int code) override {
    error_state = state;
    error_code = code;
  }
  void stack_exhausted() override { exhausted = true; }
  int error_state = -1;
  int error_code = -2;
  bool exhausted = false;
};

parse_end_listener parse_end(const compiler& c, std::string_view source) {
  parse_end_listener listener;
  listen_to_compile(&listener);
  describe(c, source, diagnostics_kept::none);
  listen_to_compile(nullptr);
  return listener;
}

// Each "error state N" program ends its parse with a syntax error in state
// N: the walk over the tables agrees with the engine.
TEST(Generation, ErrorStateProgramsFailInTheirState) {
  for (const compiler* c : all_compilers) {
    std::size_t seen = 0;
    for (const generated_program& p : generate_programs(*c, 1, default_count)) {
      if (p.purpose.rfind("error state ", 0) != 0) continue;
      ++seen;
      int state = std::stoi(p.purpose.substr(12));
      EXPECT_EQ(parse_end(*c, p.source).error_state, state) << name_of(c) << ": " << p.purpose << "\n" << p.source;
    }
    EXPECT_GT(seen, 20u) << name_of(c);
  }
}

TEST(Generation, NestingFillsTheStackExactly) {
  for (const compiler* c : all_compilers) {
    std::size_t filled = 0, deeper = 0;
    for (const generated_program& p : generate_programs(*c, 1, default_count)) {
      if (p.purpose.rfind("nesting: ", 0) != 0) continue;
      bool exhausted = parse_end(*c, p.source).exhausted;
      if (p.purpose.find("one deeper") != std::string::npos) {
        ++deeper;
        EXPECT_TRUE(exhausted) << p.purpose;
      } else {
        ++filled;
        EXPECT_FALSE(exhausted) << p.purpose;
      }
    }
    EXPECT_EQ(filled, deeper);
    EXPECT_GE(filled, c == &kelc_basic_compiler ? 10u : 12u) << name_of(c);
  }
}

class token_listener : public compile_listener {
 public:
  void read(int code, source_range) override {
    if (code >= FIRST_TOKEN && code <= LAST_TOKEN) seen[static_cast<std::size_t>(code - FIRST_TOKEN)] = true;
  }
  std::vector<bool> seen = std::vector<bool>(LAST_TOKEN - FIRST_TOKEN + 1);
};

// Every token a scanner rule delivers is read by the compile of some
// program (MOD has none).
TEST(Generation, EveryTokenIsRead) {
  for (const compiler* c : all_compilers) {
    token_listener listener;
    listen_to_compile(&listener);
    for (const generated_program& p : generate_programs(*c, 1, default_count)) describe(*c, p.source);
    listen_to_compile(nullptr);
    for (int code = FIRST_TOKEN; code <= LAST_TOKEN; ++code)
      EXPECT_EQ(listener.seen[static_cast<std::size_t>(code - FIRST_TOKEN)], code != MOD)
          << name_of(c) << ": " << token_name(code);
  }
}

// Every byte value stands in some program, and some program's tokens
// cross each of the reader's block sizes.
TEST(Generation, ScannerCornersAreThere) {
  for (const compiler* c : all_compilers) {
    std::vector<bool> bytes(256);
    bool unterminated_line_comment = false;
    std::size_t longest = 0;
    for (const generated_program& p : generate_programs(*c, 1, default_count)) {
      for (unsigned char b : p.source) bytes[b] = true;
      longest = std::max(longest, p.source.size());
      if (p.source.ends_with("// the end, with no newline")) unterminated_line_comment = true;
    }
    for (std::size_t b = 0; b < 256; ++b) EXPECT_TRUE(bytes[b]) << b;
    EXPECT_TRUE(unterminated_line_comment);
    EXPECT_GT(longest, 16384u);
  }
}

// Random programs are mostly valid (names declared before use), and
// modest in size.
TEST(Generation, RandomProgramsAreMostlyValidAndModest) {
  for (const compiler* c : all_compilers) {
    std::size_t random = 0, clean = 0, short_enough = 0;
    for (const generated_program& p : generate_programs(*c, 3, default_count)) {
      if (p.purpose != "random program") continue;
      ++random;
      described_program d = describe(*c, p.source);
      if (d.diagnostics.empty() && d.status == 0) ++clean;
      if (std::count(p.source.begin(), p.source.end(), '\n') < 100) ++short_enough;
    }
    EXPECT_GT(random, 400u) << name_of(c);
    EXPECT_GT(clean * 10, random * 6) << name_of(c) << ": " << clean << " of " << random;
    EXPECT_GT(short_enough * 10, random * 9) << name_of(c);
  }
}

}  // namespace
