#include "tables/scanner_code_writer.h"

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/tokens.h"

namespace {

// The code runs over these locals of scan_token:
//   p, end      the next byte to look at, and the end of the bytes there
//   token       where the match in progress starts
//   line        yylineno, counted on as newlines are read
// The longest match so far, once the automaton has gone on into states
// that match nothing, is noted in `scan` (that is rare: "/" before a
// comment, "in/" before "out").
// The input's start is loaded where it is needed. The function calls
// nothing that returns: what needs a call (a refill, a long run, a report)
// is asked of yylex, with the scan's place left in memory, so that the
// locals stay in registers that need not be saved.
class code_writer {
 public:
  code_writer(std::ostream& out, const dfa& automaton, std::span<const scanner_rule> rules)
      : out_(out), a_(automaton), rules_(rules) {
    find_byte_classes();
  }

  void write() {
    std::ostringstream states;
    for (int s = 1; s < a_.state_count(); ++s)
      if (has_block(s)) write_state(states, s);
    std::ostringstream tail;
    write_refill(tail);
    if (referenced_.count("fallback")) write_fallback(tail);
    for (size_t r = 0; r < rules_.size(); ++r)
      if (referenced_.count(accept_label(static_cast<int>(r)))) write_accept(tail, static_cast<int>(r));
    write_no_match(tail);
    out_ << "#include \"frontend/scanner_code.h\"\n#include \"frontend/scanner_runs.h\"\n"
         << "#include \"frontend/tokens.h\"\n\nnamespace {\n\n";
    write_byte_classes();
    for (int s = 1; s < a_.state_count(); ++s)
      if (has_block(s) && skips_runs(s)) write_run(s);
    out_ << "}  // namespace\n\nint scan_token() {\n"
         << "  const unsigned char* p;\n  const unsigned char* end;\n  const unsigned char* token;\n"
         // Wraps instead of overflowing on sources of over 2^31 lines.
         << "  unsigned line;\n"
         << tables_.str() << "\n"
         << "  if (scan.entry != scan_entry::next) " << go("entry") << "\n"
         << "  p = reinterpret_cast<const unsigned char*>(input.data) + input.token_start;\n"
         << "  end = reinterpret_cast<const unsigned char*>(input.data) + input.length;\n"
         << "  token = p;\n  line = static_cast<unsigned>(yylineno);\n"
         << "  " << go(state_label(a_.start)) << "\n"
         << states.str() << tail.str() << "}\n";
  }

 private:
  std::ostream& out_;
  const dfa& a_;
  std::span<const scanner_rule> rules_;
  std::set<std::string> referenced_;  // labels some code goes to
  std::ostringstream tables_;         // the states' tables of moves
  // Bytes that every state treats alike (newline apart: it is counted)
  // share a class; each state switches on the class of the next byte.
  std::vector<int> class_of_;
  std::vector<int> class_byte_;  // one byte of each class

  void find_byte_classes() {
    std::map<std::vector<int>, int> ids;
    for (int b = 0; b < 256; ++b) {
      std::vector<int> column{b == '\n'};
      for (int s = 0; s < a_.state_count(); ++s) column.push_back(a_.step(s, static_cast<unsigned char>(b)));
      auto [it, fresh] = ids.try_emplace(column, static_cast<int>(ids.size()));
      if (fresh) class_byte_.push_back(b);
      class_of_.push_back(it->second);
    }
  }

  void write_byte_classes() {
    out_ << "const unsigned char byte_class[256] = {";
    for (int b = 0; b < 256; ++b)
      out_ << (b % 16 == 0 ? "\n   " : "") << " " << class_of_[static_cast<size_t>(b)] << ",";
    out_ << "\n};\n\n";
  }

  bool accepting(int s) const { return a_.accepts[s] >= 0; }
  bool complete(int s) const { return (a_.flags[s] & ::complete) != 0; }
  // A state that cannot grow a match has no code: the move into it takes
  // the match at once, without waiting for another byte.
  bool has_block(int s) const { return s != dfa::dead && !complete(s); }
  bool leads_on(int to) const { return to != dfa::dead && (accepting(to) || !complete(to)); }
  // Whether the longest match so far is the one noted in `scan` while in
  // the state.
  bool keeps_best(int s) const { return s != a_.start && !accepting(s); }
  bool skips_runs(int s) const {
    auto kind = static_cast<run_kind>(a_.run_kinds[s]);
    return kind == run_kind::until || kind == run_kind::within;
  }

  // Appended, not added: "s" + std::to_string(s) draws a false warning
  // from GCC 12.
  static std::string label(const char* prefix, int number) {
    return std::string(prefix).append(std::to_string(number));
  }
  static std::string state_label(int s) { return label("s", s); }
  static std::string accept_label(int rule) { return label("accept_", rule); }

  std::string go(const std::string& label) {
    referenced_.insert(label);
    return "goto " + label + ";";
  }

  // Where a state goes when no byte leads on from it, or the input ends.
  std::string dead_end(int s) {
    if (accepting(s)) return go(accept_label(a_.accepts[s]));
    return go(s == a_.start ? "no_match" : "fallback");
  }

  // The code of one move: note the longest match when leaving a state
  // that matches for one that does not, count a newline, take the byte.
  std::string move(int from, int to, bool newline) {
    if (!leads_on(to)) return dead_end(from);
    std::string code;
    if (keeps_best(to) && !keeps_best(from))
      code += std::string("scan.best = static_cast<std::size_t>(p - ") + data +
              "); scan.best_rule = " + std::to_string(a_.accepts[from]) + "; scan.best_line = line; ";
    if (newline) code += "++line; ";
    code += "++p; ";
    if (to == from && skips_runs(from)) return code + go(state_label(from) + "_run");
    if (complete(to)) return code + go(accept_label(a_.accepts[to]));
    return code + go(state_label(to));
  }

  // The move of `s` on `byte`. Where white space or a comment ends, the
  // next match starts at once: the byte moves on from the start state.
  std::string move_on(int s, int byte) {
    int to = a_.step(s, static_cast<unsigned char>(byte));
    if (leads_on(to) || !accepting(s) || rules_[a_.accepts[s]].action != rule_action::skip)
      return move(s, to, byte == '\n');
    return "token = p; " + move(a_.start, a_.step(a_.start, static_cast<unsigned char>(byte)), byte == '\n');
  }

  std::string describe(int s) const {
    if (!accepting(s)) return "matches nothing yet";
    return std::string("matches \"") + rules_[a_.accepts[s]].pattern + "\"";
  }

  // A state: the next byte picks the move. Where there are many moves,
  // through a table of the moves' labels by byte (declared at the top of
  // the function): by byte rather than by class, so that the jump waits
  // for one load, not two, when it was mispredicted. Where there are few
  // (a name's next byte, a keyword's next letter), by tests of the byte's
  // class, which the processor predicts better than a jump through a table.
  void write_state(std::ostream& out, int s) {
    std::string moves_name = state_label(s) + "_moves";
    // The classes that take the same move share it.
    std::map<std::string, int> labels;
    std::vector<int> label_of_class;
    std::ostringstream moves;
    for (int b : class_byte_) {
      std::string code = move_on(s, b);
      auto [it, fresh] = labels.try_emplace(code, static_cast<int>(labels.size()));
      if (fresh) moves << moves_name << "_" << it->second << ":\n  " << code << "\n";
      label_of_class.push_back(it->second);
    }
    out << state_label(s) << ":  // " << describe(s) << "\n"
        << "  if (p == end) {\n    scan.state = " << s << ";\n    " << go("refill") << "\n  }\n";
    if (labels.size() <= few_moves && label_of_class.size() <= 64)
      write_tests(out, moves_name, label_of_class);
    else
      write_table(out, moves_name, label_of_class);
    out << moves.str();
    if (skips_runs(s) && referenced_.count(state_label(s) + "_run")) write_run_block(out, s);
  }

  static constexpr std::size_t few_moves = 3;

  // The blank, the most frequent byte of any source, is tested before the
  // jump through the table: after a token, or within an indentation, the
  // processor predicts that test far better than the jump.
  void write_table(std::ostream& out, const std::string& moves_name, const std::vector<int>& label_of_class) {
    out << "  if (*p == ' ') goto " << moves_name << "_" << label_of_class[static_cast<size_t>(class_of_[' '])]
        << ";\n  goto* " << moves_name << "[*p];\n";
    tables_ << "  static void* const " << moves_name << "[] = {";
    for (size_t b = 0; b < 256; ++b)
      tables_ << (b ? ", " : "") << "&&" << moves_name << "_" << label_of_class[static_cast<size_t>(class_of_[b])];
    tables_ << "};\n";
  }

  // Each move but the one of most classes is a test of the class against
  // a mask of its classes (there are fewer than 64); that one is the rest.
  void write_tests(std::ostream& out, const std::string& moves_name, const std::vector<int>& label_of_class) {
    std::map<int, std::uint64_t> classes_of;  // by move
    for (size_t c = 0; c < label_of_class.size(); ++c) classes_of[label_of_class[c]] |= std::uint64_t{1} << c;
    int rest = classes_of.begin()->first;
    for (auto [label, mask] : classes_of)
      if (std::popcount(mask) > std::popcount(classes_of[rest])) rest = label;
    out << "  {\n    unsigned c = byte_class[*p];\n";
    for (auto [label, mask] : classes_of)
      if (label != rest)
        out << "    if ((UINT64_C(" << mask << ") >> c) & 1) goto " << moves_name << "_" << label << ";\n";
    out << "    goto " << moves_name << "_" << rest << ";\n  }\n";
  }

  // A run of bytes that keep the state: up to sixteen here, the rest out
  // of line, from memory.
  void write_run_block(std::ostream& out, int s) {
    out << state_label(s) << "_run: {\n  run_end run = skip_short_run<run_" << s << ">(p, end);\n"
        << "  p = run.at;\n  line += run.lines;\n  if (!run.goes_on) " << go(state_label(s)) << "\n"
        << "  scan.state = " << s << ";\n";
    out << save_place << "  scan.long_run = skip_long_run<run_" << s << ">;\n  return scan_long_run;\n}\n";
  }

  static constexpr const char* data = "reinterpret_cast<const unsigned char*>(input.data)";
  static inline const std::string save_place =
      std::string("  scan.at = static_cast<std::size_t>(p - ") + data +
      ");\n  scan.line = line;\n  input.token_start = static_cast<std::size_t>(token - " + data + ");\n";
  static inline const std::string load_place = std::string("  p = ") + data + " + scan.at;\n  end = " + data +
                                               " + input.length;\n  token = " + data +
                                               " + input.token_start;\n  line = scan.line;\n";

  // Asks for more input and goes on in the same state; at the end of the
  // input the state's match is taken. The bytes may have moved: the scan's
  // place goes through `scan` and input.token_start, which refill_scan
  // moves with them.
  void write_refill(std::ostream& out) {
    out << "refill:\n"
        << save_place << "  return scan_refill;\n"
        << "entry:\n  if (scan.entry == scan_entry::start) return scan_start;\n"
        << load_place << "  if (scan.entry == scan_entry::ended) {\n"
        << "    scan.entry = scan_entry::next;\n    switch (scan.state) {\n";
    for (int s = 1; s < a_.state_count(); ++s)
      if (has_block(s)) out << "      case " << s << ": " << dead_end(s) << "\n";
    out << "    }\n    " << go("no_match") << "\n  }\n  scan.entry = scan_entry::next;\n  switch (scan.state) {\n";
    for (int s = 1; s < a_.state_count(); ++s)
      if (has_block(s)) out << "    case " << s << ": " << go(state_label(s)) << "\n";
    out << "  }\n  " << go("no_match") << "\n";
  }

  // Back to the end of the longest match.
  void write_fallback(std::ostream& out) {
    out << "fallback:\n  p = " << data << " + scan.best;\n  line = scan.best_line;\n  switch (scan.best_rule) {\n";
    std::set<int> noted;
    for (int s = 1; s < a_.state_count(); ++s)
      if (accepting(s)) noted.insert(a_.accepts[s]);
    for (int rule : noted) out << "    case " << rule << ": " << go(accept_label(rule)) << "\n";
    out << "  }\n  " << go("no_match") << "\n";
  }

  void write_accept(std::ostream& out, int r) {
    const scanner_rule& rule = rules_[r];
    out << accept_label(r) << ":  // \"" << rule.pattern << "\"\n";
    if (rule.action == rule_action::skip) {
      out << "  token = p;\n  " << go(state_label(a_.start)) << "\n";
      return;
    }
    out << "  input.token_start = static_cast<std::size_t>(p - " << data << ");\n"
        << "  yylineno = static_cast<int>(line);\n";
    if (rule.action == rule_action::error) {
      out << "  scan.stray = static_cast<char>(*token);\n  return scan_stray;\n";
      return;
    }
    out << "  check_input();\n";
    if (token(rule.token).carries_text)
      out << "  if (static_cast<std::size_t>(p - token) >= long_match) {\n"
          << "    scan.long_text = {reinterpret_cast<const char*>(token), static_cast<std::size_t>(p - token)};\n"
          << "    scan.long_token = " << token(rule.token).name << ";\n    return scan_long_text;\n  }\n"
          << "  yylval = {reinterpret_cast<const char*>(token), static_cast<std::size_t>(p - token)};\n";
    else
      out << "  yylval = {};\n";
    out << "  return " << token(rule.token).name << ";\n";
  }

  void write_no_match(std::ostream& out) {
    out << "no_match:\n"
        << "  input.token_start = static_cast<std::size_t>(token - " << data << ");\n"
        << "  yylineno = static_cast<int>(line);\n  check_input();\n  return END_OF_INPUT;\n";
  }

  // The run's description for skip_run (frontend/scanner_runs.h).
  void write_run(int s) {
    auto kind = static_cast<run_kind>(a_.run_kinds[s]);
    const std::uint8_t* bytes = &a_.run_bytes[static_cast<size_t>(s) * run_byte_count];
    std::vector<int> stops;
    int via = kind == run_kind::until ? detour_byte(s, bytes, stops) : -1;
    while (stops.size() < run_byte_count) stops.push_back(stops.empty() ? 0 : stops[0]);
    out_ << "struct run_" << s << " {\n  static constexpr bool until = " << (kind == run_kind::until ? "true" : "false")
         << ";\n  static constexpr unsigned char bytes[run_byte_count] = {";
    for (int i = 0; i < run_byte_count; ++i) out_ << (i ? ", " : "") << +bytes[i];
    // Without SSE2 the detour goes unused.
    out_ << "};\n  [[maybe_unused]] static constexpr int via = " << via << ";\n"
         << "  [[maybe_unused]] static constexpr unsigned char stops[run_byte_count] = {";
    for (int i = 0; i < run_byte_count; ++i) out_ << (i ? ", " : "") << stops[static_cast<size_t>(i)];
    out_ << "};\n};\n\n";
  }

  // A byte that ends the run of `s` but leads back into it, followed by
  // any byte but a few (`stops`), through a state that matches nothing;
  // -1 if there is none.
  int detour_byte(int s, const std::uint8_t* ends, std::vector<int>& stops) const {
    for (int i = 0; i < run_byte_count; ++i) {
      int via = a_.step(s, ends[i]);
      if (via == dfa::dead || accepting(via) || complete(via)) continue;
      stops.clear();
      for (int b = 0; b < 256; ++b)
        if (a_.step(via, static_cast<unsigned char>(b)) != s) stops.push_back(b);
      if (stops.size() <= run_byte_count) return ends[i];
    }
    stops.clear();
    return -1;
  }
};

}  // namespace

void write_scanner_code(std::ostream& out, const dfa& automaton, std::span<const scanner_rule> rules) {
  code_writer(out, automaton, rules).write();
}
