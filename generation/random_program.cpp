/*
 * Writes a program by walking the grammar from the top down: each choice is drawn at random and
 * its tokens go straight to the output, so nothing can be taken back. Declarations come first and
 * put their names in a scope, from which statements and expressions then draw. The blanks between
 * tokens come from the same random source as the program's shape, so one draw more or less changes
 * all that follows for a seed.
 */
#include "generation/random_program.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 12> operators = {"+",  "-", "*",  "/", "=",   "<>",
                                                        ">=", ">", "<=", "<", "and", "or"};

// The names a block sees: its own and those of the blocks around it.
struct scope {
  std::vector<std::string> variables, constants, procedures;
};

class writer {
 public:
  writer(random_source& random, const random_program_shape& shape, const text_style& style)
      : random_(random), shape_(shape), out_(random, style) {}

  std::string program() {
    scope names;
    if (shape_.procedures) {
      out_.keyword("in/out");
      declare_list(names.variables, 1 + random_.pick(3), "h");
      out_.symbol(";");
    }
    declarations(names, 0);
    statement(names, 0, true);
    out_.symbol(".");
    return out_.finish();
  }

 private:
  // One counter serves all stems and levels, so no name is made twice: h1, v2, p3, v4. No stem is
  // `u`, which use() keeps for undeclared names.
  std::string fresh(std::string_view stem) { return std::string(stem) + std::to_string(++names_made_); }

  void declare_list(std::vector<std::string>& into, std::size_t count, std::string_view stem) {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out_.symbol(",");
      into.push_back(fresh(stem));
      out_.name(into.back());
    }
  }

  void declarations(scope& names, int level) {
    if (random_.chance(50)) {
      out_.keyword("const");
      std::size_t count = 1 + random_.pick(3);
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out_.symbol(",");
        names.constants.push_back(fresh("c"));
        out_.name(names.constants.back());
        out_.symbol("=");
        out_.number(number());
      }
      out_.symbol(";");
    }
    // With no header this list is the only sure source of variables, and assignments need at least
    // one, so it is not left to chance.
    bool only_variables = level == 0 && !shape_.procedures;  // kelc-basic has no header
    if (only_variables || random_.chance(70)) {
      out_.keyword("var");
      declare_list(names.variables, 1 + random_.pick(4), "v");
      out_.symbol(";");
    }
    // Procedures at level 3 declare none of their own, which ends the recursion.
    if (!shape_.procedures || level >= 3) return;
    std::size_t count = random_.pick(level == 0 ? 4 : 2);
    for (std::size_t i = 0; i < count; ++i) procedure(names, level + 1);
  }

  void procedure(scope& outer, int level) {
    out_.keyword("proc");
    // The name goes in before the scope is copied, so the body may call its own procedure as well
    // as earlier ones; what the body declares stays in the copy and is gone on return.
    outer.procedures.push_back(fresh("p"));
    out_.name(outer.procedures.back());
    out_.symbol(";");
    scope inner = outer;
    declarations(inner, level);
    statement(inner, 1, true);  // a procedure's block is short: the main block holds the most
    out_.symbol(";");
  }

  // One in twenty has a leading zero ("07"), one in twenty is any 64-bit value, and the rest are
  // small: below 10 in 70 of 100, else below 1000.
  std::string number() {
    switch (random_.pick(20)) {
      case 0: return "0" + std::to_string(random_.below(100));
      case 1: return std::to_string(random_.next());
      default: return std::to_string(random_.below(random_.chance(70) ? 10 : 1000));
    }
  }

  // A name to use from `list`, or now and then a mistake: a name of another
  // kind, or one not declared at all.
  std::string use(const std::vector<std::string>& list, const scope& names) {
    // pick() needs a list with entries, so an empty one takes this path even when no mistakes are
    // wanted.
    if (list.empty() || random_.chance(shape_.mistake_percent)) {
      const std::vector<std::string>* kinds[] = {&names.variables, &names.constants, &names.procedures};
      const std::vector<std::string>& other = *kinds[random_.pick(3)];
      if (!other.empty() && random_.chance(50)) return other[random_.pick(other.size())];
      return "u" + std::to_string(random_.below(5));
    }
    return list[random_.pick(list.size())];
  }

  void statement(const scope& names, int depth, bool block) {
    if (block || (depth < 4 && random_.chance(15))) {
      out_.keyword("begin");
      std::size_t count = 1 + random_.pick(depth == 0 ? shape_.size : 4);
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out_.symbol(";");
        statement(names, depth + 1, false);
      }
      out_.keyword("end");
      return;
    }
    // Of ten, five are assignments, one a call (an assignment when nothing can be called), two
    // `if` and two `while`. From depth 4 on only assignments are left, so nesting ends.
    unsigned kind = depth >= 4 ? 0 : static_cast<unsigned>(random_.pick(10));
    bool callable = shape_.procedures && !names.procedures.empty();
    if (kind <= 4 || (kind == 5 && !callable)) {
      out_.name(use(names.variables, names));
      out_.symbol(":=");
      expression(names, 0);
    } else if (kind == 5) {
      out_.name(use(names.procedures, names));
      out_.symbol("(");
      out_.symbol(")");
    } else if (kind == 6 || kind == 7) {
      out_.keyword("if");
      expression(names, 0);
      out_.keyword("then");
      statement(names, depth + 1, false);
      if (random_.chance(50)) {
        out_.keyword("else");
        statement(names, depth + 1, false);
      }
    } else {
      out_.keyword("while");
      expression(names, 0);
      out_.keyword("do");
      statement(names, depth + 1, false);
    }
  }

  void expression(const scope& names, int depth) {
    // Three of seven are an operator with two operands; at depth 3 only numbers and names remain,
    // which bounds an expression to 8 leaves. Operands get no parentheses of their own: a `*`
    // drawn over 1 + 2 and 3 is written 1 + 2 * 3, and the parser groups it by its own rules.
    unsigned kind = depth >= 3 ? static_cast<unsigned>(random_.pick(2)) : static_cast<unsigned>(random_.pick(7));
    switch (kind) {
      case 0: out_.number(number()); return;
      case 1: {
        bool constant = !names.constants.empty() && random_.chance(30);
        out_.name(use(constant ? names.constants : names.variables, names));
        return;
      }
      case 2:
        out_.symbol("(");
        expression(names, depth + 1);
        out_.symbol(")");
        return;
      case 3:
        out_.keyword("not");
        expression(names, depth + 1);
        return;
      default: {
        expression(names, depth + 1);
        std::string_view op = operators[random_.pick(operators.size())];
        if (op == "and" || op == "or")
          out_.keyword(op);
        else
          out_.symbol(op);
        expression(names, depth + 1);
      }
    }
  }

  random_source& random_;
  random_program_shape shape_;
  program_text out_;
  int names_made_ = 0;
};

}  // namespace

std::string random_program(random_source& random, const random_program_shape& shape, const text_style& style) {
  return writer(random, shape, style).program();
}
