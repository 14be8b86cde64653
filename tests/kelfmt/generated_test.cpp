// kelfmt's contract on generated programs: random programs of the whole
// language (and of kelc-basic's), with comments, blanks, quotes and blank
// lines put at random token boundaries, keywords in random letter case.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/kelfmt/contract.h"

namespace {

class program_generator {
 public:
  explicit program_generator(unsigned seed) : random_(seed) {}

  // A whole program as tokens; `header` for the full language.
  std::vector<std::string> program(bool header) {
    tokens_.clear();
    calls_ = header;
    if (header) {
      word("in/out");
      names(1 + pick(3));
      put(";");
    }
    declarations(header ? 2 : 0);
    statement(3);
    put(".");
    return tokens_;
  }

  // The tokens joined by what a learner might put between them.
  std::string spread(const std::vector<std::string>& tokens) {
    std::string text = gap(true);
    for (const std::string& t : tokens) text += t + gap(false);
    return text;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return pick(100) < percent; }

  void put(std::string t) { tokens_.push_back(std::move(t)); }
  // A keyword in the letter case chosen at random, as learners write them.
  void word(std::string w) {
    if (chance(15))
      for (char& c : w) c = static_cast<char>(chance(50) ? std::toupper(c) : c);
    put(std::move(w));
  }
  std::string name() {
    static const char* const used[] = {"x", "y", "a", "b", "n", "i", "p", "q", "Total", "z9"};
    return used[pick(10)];
  }
  void names(int count) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) put(",");
      put(name());
    }
  }

  void declarations(int procedures) {
    if (chance(50)) {
      word("const");
      int count = 1 + pick(3);
      for (int i = 0; i < count; ++i) {
        if (i > 0) put(",");
        put(name());
        put("=");
        put(std::to_string(pick(100)));
      }
      put(";");
    }
    if (chance(60)) {
      word("var");
      names(1 + pick(3));
      put(";");
    }
    int count = procedures > 0 ? pick(3) : 0;
    for (int i = 0; i < count; ++i) {
      word("proc");
      put(name());
      put(";");
      declarations(procedures - 1);
      statement(2);
      put(";");
    }
  }

  void statement(int depth) {
    int kind = depth <= 0 ? pick(2) : pick(6);
    if (kind == 1 && !calls_) kind = 0;
    switch (kind) {
      case 0:
        put(name());
        put(":=");
        expression(2);
        return;
      case 1:
        put(name());
        put("(");
        put(")");
        return;
      case 2:
        word("while");
        expression(2);
        word("do");
        return statement(depth - 1);
      case 3: {
        word("begin");
        int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
          if (i > 0) put(";");
          statement(depth - 1);
        }
        word("end");
        return;
      }
      default:
        word("if");
        expression(2);
        word("then");
        statement(depth - 1);
        if (chance(50)) {
          word("else");
          statement(depth - 1);
        }
        return;
    }
  }

  void expression(int depth) {
    static const char* const operators[] = {"+", "-", "*", "/", "=", "<>", ">=", ">", "<=", "<", "and", "or"};
    int kind = depth <= 0 ? pick(2) : pick(5);
    if (kind == 0) return put(std::to_string(pick(1000)));
    if (kind == 1) return put(name());
    if (kind == 2) {
      put("(");
      expression(depth - 1);
      return put(")");
    }
    if (kind == 3) {
      word("not");
      return expression(depth - 1);
    }
    expression(depth - 1);
    std::string op = operators[pick(12)];
    if (op == "and" || op == "or")
      word(op);
    else
      put(op);
    expression(depth - 1);
  }

  std::string comment_text() {
    static const char letters[] = "ab Z09 \t\"*/;.:=(){}#";
    std::string text;
    int length = pick(12);
    for (int i = 0; i < length; ++i) text += letters[pick(sizeof letters - 1)];
    return text;
  }

  // Blanks, quotes and comments; never empty between tokens, and a comment
  // never straight after a token, which could be a "/".
  std::string gap(bool at_start) {
    std::string text = at_start ? "" : std::string(1, " \n\t\""[pick(4)]);
    if (!chance(35)) return text;
    int pieces = 1 + pick(3);
    for (int i = 0; i < pieces; ++i) {
      switch (pick(5)) {
        case 0: text += "\n\n"; break;
        case 1: text += " // " + comment_text() + "\n"; break;
        case 2: {
          std::string body = comment_text();
          for (std::size_t at; (at = body.find("*/")) != std::string::npos;) body.erase(at, 2);
          text += " /*" + body + (chance(30) ? "\n" : "") + "*/ ";
          break;
        }
        case 3: text += "\n  \t"; break;
        default: text += " \" "; break;
      }
    }
    return text;
  }

  std::mt19937 random_;
  std::vector<std::string> tokens_;
  bool calls_ = false;  // kelc-basic has no procedures to call
};

}  // namespace

// Four seeds, each a test of its own, so that ctest spreads them.
class KelfmtGenerated : public testing::TestWithParam<unsigned> {};

TEST_P(KelfmtGenerated, ProgramsWithCommentsAndBlanksKeepTheContract) {
  program_generator generate(GetParam());
  for (int i = 0; i < 600; ++i) {
    std::string source = generate.spread(generate.program(i % 3 != 0));
    SCOPED_TRACE("program " + std::to_string(i) + ":\n" + source);
    expect_contract_holds(source);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KelfmtGenerated, testing::Values(20270103u, 1u, 35u, 4242u));
